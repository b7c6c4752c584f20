Attribute VB_Name = "SubsetpickExample"
' Calling subsetpick.dll from VBA (Excel, Access, Word).
'
' 32-bit Office loads the 32-bit module, 64-bit Office the 64-bit one; both
' are declared the same way.  Put subsetpick.dll where the host finds it
' (beside the host program or on PATH), or give its full path after Lib.
' Pass the first element of each array ByRef: the DLL gets its address.
' A VBA Long is 32 bits in both, matching the routine's int32 entries.
Option Explicit

#If VBA7 Then
Private Declare PtrSafe Function subsetpick Lib "subsetpick.dll" _
    (ByRef block As Single, ByRef indexTable As Long, ByRef sumTable As Single) As Long
#Else
Private Declare Function subsetpick Lib "subsetpick.dll" _
    (ByRef block As Single, ByRef indexTable As Long, ByRef sumTable As Single) As Long
#End If

' The sizes fixed by subsetpick.h.
Private Const MAX_ITEMS As Long = 32       ' SUBSETPICK_MAX_ITEMS
Private Const TARGET_INDEX As Long = 32    ' SUBSETPICK_TARGET_INDEX
Private Const ROW_COUNT As Long = 5        ' SUBSETPICK_ROWS
Private Const ROW_ENTRIES As Long = 32     ' SUBSETPICK_ROW_ENTRIES
Private Const INDEX_ENTRIES As Long = 160  ' SUBSETPICK_INDEX_ENTRIES

Public Sub SubsetpickDemo()
    Dim block(0 To TARGET_INDEX) As Single          ' amounts first, the target always last
    Dim indexTable(0 To INDEX_ENTRIES - 1) As Long  ' five rows of 32 labels
    Dim sumTable(0 To ROW_COUNT - 1) As Single      ' one total per row
    Dim amounts As Variant
    Dim i As Long, s As Long, p As Long
    Dim rowText As String

    amounts = Array(30, 10, 25, 12.5, 8, 40)   ' at most MAX_ITEMS of them
    For i = 0 To UBound(amounts)
        block(i) = amounts(i)
    Next i
    ' block(6) is still 0, which ends the list of items.
    block(TARGET_INDEX) = 50

    subsetpick block(0), indexTable(0), sumTable(0)

    ' Row s holds the 1-based positions (in the order given above) of the
    ' chosen amounts, then zeros.  block(0..5) are now sorted ascending.
    For s = 0 To ROW_COUNT - 1
        rowText = "total " & sumTable(s) & ":"
        For p = 0 To ROW_ENTRIES - 1
            If indexTable(ROW_ENTRIES * s + p) = 0 Then Exit For
            rowText = rowText & " " & indexTable(ROW_ENTRIES * s + p)
        Next p
        Debug.Print rowText
    Next s
    ' total 50: 2 6 / total 48: 5 6 / total 48: 1 2 5 / total 47.5: 2 3 4 / total 45.5: 3 4 5
End Sub
