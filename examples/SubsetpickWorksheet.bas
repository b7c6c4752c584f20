Attribute VB_Name = "SubsetpickWorksheet"
' A worksheet function and a macro over subsetpick.dll, for Excel.
'
'   =SUBSETPICK(A2:A20, 50)         positions of the chosen cells, and the total
'   =SUBSETPICK(A2:A20, 50, TRUE)   the chosen amounts, and the total
'
' The result has 5 rows and 2 columns, one row per combination, the closest
' first.  Current Excel spills it from the formula's cell.  Older Excel needs
' an array formula: select 5 x 2 cells, type the formula, press
' Ctrl+Shift+Enter.  Column 1 holds the positions of the chosen cells within
' the range, counted row by row from 1 ("2 6"), or their amounts
' ("10 + 40"); column 2 holds the total.  A row without a combination is
' blank.
'
' Cells: empty cells (and formulas that return "") are skipped, and so are
' zeros, which cannot change a total and would end the library's list of
' amounts; positions still count them, so a position always names a cell of
' the range.  Text, TRUE or FALSE give #VALUE!, and so does a range of
' several areas; more than 32 amounts, or a value beyond what a Single can
' hold (about 3.4E+38, or so small that a Single holds it as 0), give #NUM!;
' an error in a cell is handed back as it is.  The library works in single
' precision: 19.99 is held as 19.9899997711182, and totals show that.
'
' The macro SubsetpickSelectRow asks for the range, the target and a row
' (1 to 5) and selects that row's cells, so that Excel's status bar shows
' their sum.  It changes no cell and no formatting.
'
' Import with File > Import File in the VBA editor.  Excel must find
' subsetpick.dll of its own bitness (32- or 64-bit Office): put it beside
' EXCEL.EXE, in a folder on PATH, or write its full path after Lib below.
'
' This module has not been run by its authors (no Excel where it was
' written); it follows VBA's documented rules: Range.Value2 of one cell is a
' single value and of several cells a 2-D array with bounds from 1; an array
' constant such as {30,10,25} is a 1-D array; CSng raises error 6 beyond the
' range of a Single; a function called from a cell may not change cells.
Option Explicit

#If VBA7 Then
Private Declare PtrSafe Function SubsetpickCall Lib "subsetpick.dll" Alias "subsetpick" _
    (ByRef block As Single, ByRef indexTable As Long, ByRef sumTable As Single) As Long
#Else
Private Declare Function SubsetpickCall Lib "subsetpick.dll" Alias "subsetpick" _
    (ByRef block As Single, ByRef indexTable As Long, ByRef sumTable As Single) As Long
#End If

' The sizes fixed by subsetpick.h.
Private Const MAX_ITEMS As Long = 32       ' SUBSETPICK_MAX_ITEMS
Private Const TARGET_INDEX As Long = 32    ' SUBSETPICK_TARGET_INDEX
Private Const ROW_COUNT As Long = 5        ' SUBSETPICK_ROWS
Private Const ROW_ENTRIES As Long = 32     ' SUBSETPICK_ROW_ENTRIES
Private Const INDEX_ENTRIES As Long = 160  ' SUBSETPICK_INDEX_ENTRIES

Public Function SUBSETPICK(ByVal amounts As Variant, ByVal target As Variant, _
                           Optional ByVal showAmounts As Boolean = False) As Variant
    Dim readValues As Variant
    Dim cellOfItem(1 To MAX_ITEMS) As Long
    Dim indexTable(0 To INDEX_ENTRIES - 1) As Long
    Dim sumTable(0 To ROW_COUNT - 1) As Single
    Dim failure As Variant
    Dim result(1 To ROW_COUNT, 1 To 2) As Variant
    Dim s As Long, p As Long, label As Long
    Dim rowText As String

    If Not RunOnCells(amounts, target, readValues, cellOfItem, indexTable, sumTable, failure) Then
        SUBSETPICK = failure
        Exit Function
    End If
    For s = 0 To ROW_COUNT - 1
        rowText = ""
        For p = 0 To ROW_ENTRIES - 1
            label = indexTable(ROW_ENTRIES * s + p)
            If label = 0 Then Exit For
            If showAmounts Then
                If Len(rowText) > 0 Then rowText = rowText & " + "
                rowText = rowText & CStr(readValues(cellOfItem(label)))
            Else
                If Len(rowText) > 0 Then rowText = rowText & " "
                rowText = rowText & CStr(cellOfItem(label))
            End If
        Next p
        If Len(rowText) = 0 Then
            result(s + 1, 1) = ""
            result(s + 1, 2) = ""
        Else
            result(s + 1, 1) = rowText
            result(s + 1, 2) = TotalForCell(sumTable(s))
        End If
    Next s
    SUBSETPICK = result
End Function

' Asks for the amounts, the target and a row, and selects the chosen cells.
Public Sub SubsetpickSelectRow()
    Dim amounts As Range
    Dim target As Variant, rowNumber As Variant, suggested As String
    Dim readValues As Variant
    Dim cellOfItem(1 To MAX_ITEMS) As Long
    Dim indexTable(0 To INDEX_ENTRIES - 1) As Long
    Dim sumTable(0 To ROW_COUNT - 1) As Single
    Dim failure As Variant
    Dim chosen As Range, cell As Range
    Dim p As Long, label As Long, position As Long, columnCount As Long

    If TypeName(Selection) = "Range" Then suggested = Selection.Address
    ' Cancel makes InputBox return False, which Set refuses: amounts stays Nothing.
    On Error Resume Next
    Set amounts = Application.InputBox("Cells with the amounts:", "subsetpick", suggested, Type:=8)
    On Error GoTo 0
    If amounts Is Nothing Then Exit Sub
    target = Application.InputBox("Target:", "subsetpick", Type:=1)
    If VarType(target) = vbBoolean Then Exit Sub
    rowNumber = Application.InputBox("Row to select (1 is the closest, 5 the oldest):", _
                                     "subsetpick", 1, Type:=1)
    If VarType(rowNumber) = vbBoolean Then Exit Sub
    If rowNumber < 1 Or rowNumber > ROW_COUNT Or rowNumber <> Int(rowNumber) Then
        MsgBox "The row must be a whole number from 1 to " & ROW_COUNT & ".", vbExclamation, "subsetpick"
        Exit Sub
    End If
    If Not RunOnCells(amounts, target, readValues, cellOfItem, indexTable, sumTable, failure) Then
        MsgBox "These cells cannot be used: each must be a number, empty or 0, in one block " & _
               "of cells, at most 32 of them non-zero, all within the range of a Single.", _
               vbExclamation, "subsetpick"
        Exit Sub
    End If

    columnCount = amounts.Columns.Count
    For p = 0 To ROW_ENTRIES - 1
        label = indexTable(ROW_ENTRIES * (rowNumber - 1) + p)
        If label = 0 Then Exit For
        position = cellOfItem(label) - 1
        Set cell = amounts.Cells(position \ columnCount + 1, position Mod columnCount + 1)
        If chosen Is Nothing Then
            Set chosen = cell
        Else
            Set chosen = Union(chosen, cell)
        End If
    Next p
    If chosen Is Nothing Then
        MsgBox "Row " & rowNumber & " holds no combination.", vbInformation, "subsetpick"
        Exit Sub
    End If
    amounts.Worksheet.Activate
    chosen.Select
End Sub

' Reads the cells and the target, calls the library and leaves its tables in
' indexTable and sumTable.  readValues receives the cell values row by row from
' 1; cellOfItem(label) the cell position of the amount with that label.
' False, with the error to show in failure, when the input cannot be used.
Private Function RunOnCells(ByVal amounts As Variant, ByVal target As Variant, _
                            ByRef readValues As Variant, ByRef cellOfItem() As Long, _
                            ByRef indexTable() As Long, ByRef sumTable() As Single, _
                            ByRef failure As Variant) As Boolean
    Dim block(0 To TARGET_INDEX) As Single   ' zeros after the amounts end the list
    Dim itemCount As Long, k As Long
    Dim x As Variant
    Dim held As Single

    If TypeName(amounts) = "Range" Then
        If amounts.Areas.Count > 1 Then
            failure = CVErr(xlErrValue)
            Exit Function
        End If
    End If
    readValues = CellValues(amounts)
    For k = LBound(readValues) To UBound(readValues)
        x = readValues(k)
        If IsError(x) Then
            failure = x
            Exit Function
        End If
        If IsEmpty(x) Then GoTo NextCell
        If VarType(x) = vbString Then
            If Len(x) = 0 Then GoTo NextCell
        End If
        If Not IsPlainNumber(x) Then
            failure = CVErr(xlErrValue)
            Exit Function
        End If
        If CDbl(x) = 0 Then GoTo NextCell
        If itemCount = MAX_ITEMS Then
            failure = CVErr(xlErrNum)
            Exit Function
        End If
        If Not ToSingle(CDbl(x), held) Then
            failure = CVErr(xlErrNum)
            Exit Function
        End If
        If held = 0 Then
            failure = CVErr(xlErrNum)
            Exit Function
        End If
        block(itemCount) = held
        itemCount = itemCount + 1
        cellOfItem(itemCount) = k          ' labels count the amounts from 1
NextCell:
    Next k

    If TypeName(target) = "Range" Then target = target.Value2
    If IsError(target) Then
        failure = target
        Exit Function
    End If
    If Not IsPlainNumber(target) Then
        failure = CVErr(xlErrValue)
        Exit Function
    End If
    If Not ToSingle(CDbl(target), held) Then
        failure = CVErr(xlErrNum)
        Exit Function
    End If
    block(TARGET_INDEX) = held

    SubsetpickCall block(0), indexTable(0), sumTable(0)   ' always returns 1
    RunOnCells = True
End Function

' The values of a range, an array constant or a single value, as a 1-D
' array from 1, row by row.
Private Function CellValues(ByVal amounts As Variant) As Variant
    Dim v As Variant, out() As Variant
    Dim r As Long, c As Long, n As Long

    If TypeName(amounts) = "Range" Then
        v = amounts.Value2    ' Value2: currency and date cells as plain numbers
    Else
        v = amounts
    End If
    If Not IsArray(v) Then
        ReDim out(1 To 1)
        out(1) = v
    ElseIf DimensionCount(v) = 1 Then
        ReDim out(1 To UBound(v) - LBound(v) + 1)
        For r = LBound(v) To UBound(v)
            n = n + 1
            out(n) = v(r)
        Next r
    Else
        ReDim out(1 To (UBound(v, 1) - LBound(v, 1) + 1) * (UBound(v, 2) - LBound(v, 2) + 1))
        For r = LBound(v, 1) To UBound(v, 1)
            For c = LBound(v, 2) To UBound(v, 2)
                n = n + 1
                out(n) = v(r, c)
            Next c
        Next r
    End If
    CellValues = out
End Function

' VBA has no function for the number of dimensions: UBound fails past the last.
Private Function DimensionCount(ByVal v As Variant) As Long
    Dim d As Long, bound As Long
    On Error GoTo Done
    Do
        bound = UBound(v, d + 1)
        d = d + 1
    Loop
Done:
    DimensionCount = d
End Function

' Numbers only: TRUE and FALSE are refused, not taken as -1 and 0.
Private Function IsPlainNumber(ByVal x As Variant) As Boolean
    Select Case VarType(x)
    Case vbByte, vbInteger, vbLong, vbSingle, vbDouble, vbCurrency, vbDecimal, 20  ' 20: LongLong
        IsPlainNumber = True
    Case Else
        IsPlainNumber = False
    End Select
End Function

' False when x lies beyond the range of a Single (CSng raises error 6).
Private Function ToSingle(ByVal x As Double, ByRef held As Single) As Boolean
    On Error GoTo Overflow
    held = CSng(x)
    ToSingle = True
    Exit Function
Overflow:
    ToSingle = False
End Function

' A total can only overflow to an infinity (amounts near the limit of a
' Single), which a cell cannot show: #NUM! instead.
Private Function TotalForCell(ByVal total As Single) As Variant
    If Abs(CDbl(total)) > 3.40282346638529E+38 Then   ' just above the largest Single
        TotalForCell = CVErr(xlErrNum)
    Else
        TotalForCell = CDbl(total)
    End If
End Function
