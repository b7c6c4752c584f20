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

Public Sub SubsetpickDemo()
    Dim block(0 To 32) As Single        ' items in 0..31, the target always in 32
    Dim indexTable(0 To 159) As Long    ' five rows of 32 labels
    Dim sumTable(0 To 4) As Single      ' one total per row
    Dim amounts As Variant
    Dim i As Long, s As Long, p As Long
    Dim rowText As String

    amounts = Array(30, 10, 25, 12.5, 8, 40)
    For i = 0 To UBound(amounts)
        block(i) = amounts(i)
    Next i
    ' block(6) is still 0, which ends the list of items.
    block(32) = 50

    subsetpick block(0), indexTable(0), sumTable(0)

    ' Row s holds the 1-based positions (in the order given above) of the
    ' chosen amounts, then zeros.  block(0..5) are now sorted ascending.
    For s = 0 To 4
        rowText = "total " & sumTable(s) & ":"
        For p = 0 To 31
            If indexTable(32 * s + p) = 0 Then Exit For
            rowText = rowText & " " & indexTable(32 * s + p)
        Next p
        Debug.Print rowText
    Next s
    ' total 50: 2 6 / total 48: 5 6 / total 48: 1 2 5 / total 47.5: 2 3 4 / total 45.5: 3 4 5
End Sub
