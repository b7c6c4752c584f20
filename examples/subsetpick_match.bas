Attribute VB_Name = "SubsetpickMatch"
' Which invoices make up this payment?  A worksheet function over
' subsetpick_match.dll (Excel; 32-bit and 64-bit Office alike).
'
'   =SUBSETMATCH(A2:A55, C2)          count, then the first 5 combinations
'   =SUBSETMATCH(A2:A55, C2, 10, 0.05) 10 rows, and totals within 0.05 apart
'
' Enter it over a block of cells (3 columns, limit + 2 rows, or let
' Excel 365 spill it).  Row 1: "exact matches" and the count.  Then one row
' per combination: the positions of the invoices in the column (1 = first
' cell), their amounts, and their total; fewest invoices first, then the
' combination with the smaller positions.  When no combination is exact, the
' rows are the closest totals below the payment, one combination each.
'
' Amounts go to the DLL as Currency: a Currency value is a 64-bit integer
' counting 1/10000 units, exactly the routine's whole minor units, so money
' with up to four decimals stays exact (no Double in between).  The DLL
' divides out the common factor, so 1/10000 units cost no more than cents.
' Put subsetpick_match.dll beside the workbook's host program or on PATH, or
' give its full path after Lib.
Option Explicit

#If VBA7 Then
Private Type MatchOptions
    tolerance As Currency
    memoryLimit As Currency   ' set by subsetpick_match_defaults; leave it
    limit As Long
    minItems As Long
    maxItems As Long
    timeLimitMs As Long
    usage As LongPtr
    cancel As LongPtr
End Type
#Else
Private Type MatchOptions
    tolerance As Currency
    memoryLimit As Currency
    limit As Long
    minItems As Long
    maxItems As Long
    timeLimitMs As Long
    usage As Long
    cancel As Long
End Type
#End If

Private Type MatchSummary
    exactCount As Currency    ' the 64-bit count, read as Currency (see CountOf)
    toleranceCount As Currency
    exactSaturated As Long
    toleranceSaturated As Long
    exactRows As Long
    closestRows As Long
    toleranceRows As Long
    method As Long
End Type

#If VBA7 Then
Private Declare PtrSafe Sub subsetpick_match_defaults Lib "subsetpick_match.dll" (ByRef options As MatchOptions)
Private Declare PtrSafe Function subsetpick_match Lib "subsetpick_match.dll" _
    (ByRef amounts As Currency, ByVal count As Long, ByVal target As Currency, _
     ByRef options As MatchOptions, ByRef result As LongPtr) As Long
Private Declare PtrSafe Function subsetpick_match_summary Lib "subsetpick_match.dll" _
    (ByVal result As LongPtr, ByRef summary As MatchSummary) As Long
Private Declare PtrSafe Function subsetpick_match_row Lib "subsetpick_match.dll" _
    (ByVal result As LongPtr, ByVal list As Long, ByVal row As Long, ByRef labels As Long, _
     ByVal capacity As Long, ByRef total As Currency) As Long
Private Declare PtrSafe Sub subsetpick_match_free Lib "subsetpick_match.dll" (ByVal result As LongPtr)
Private Declare PtrSafe Function subsetpick_match_message Lib "subsetpick_match.dll" _
    (ByVal code As Long) As LongPtr
Private Declare PtrSafe Function lstrlenA Lib "kernel32" (ByVal text As LongPtr) As Long
Private Declare PtrSafe Sub CopyMemory Lib "kernel32" Alias "RtlMoveMemory" _
    (ByVal destination As String, ByVal source As LongPtr, ByVal length As Long)
#Else
Private Declare Sub subsetpick_match_defaults Lib "subsetpick_match.dll" (ByRef options As MatchOptions)
Private Declare Function subsetpick_match Lib "subsetpick_match.dll" _
    (ByRef amounts As Currency, ByVal count As Long, ByVal target As Currency, _
     ByRef options As MatchOptions, ByRef result As Long) As Long
Private Declare Function subsetpick_match_summary Lib "subsetpick_match.dll" _
    (ByVal result As Long, ByRef summary As MatchSummary) As Long
Private Declare Function subsetpick_match_row Lib "subsetpick_match.dll" _
    (ByVal result As Long, ByVal list As Long, ByVal row As Long, ByRef labels As Long, _
     ByVal capacity As Long, ByRef total As Currency) As Long
Private Declare Sub subsetpick_match_free Lib "subsetpick_match.dll" (ByVal result As Long)
Private Declare Function subsetpick_match_message Lib "subsetpick_match.dll" (ByVal code As Long) As Long
Private Declare Function lstrlenA Lib "kernel32" (ByVal text As Long) As Long
Private Declare Sub CopyMemory Lib "kernel32" Alias "RtlMoveMemory" _
    (ByVal destination As String, ByVal source As Long, ByVal length As Long)
#End If

Private Const LIST_EXACT As Long = 0
Private Const LIST_CLOSEST As Long = 1
Private Const LIST_TOLERANCE As Long = 2

' The DLL's 64-bit count, exactly, as a Decimal: Currency shows the integer
' divided by 10000, and a count of 2^63 or more comes out negative.
Private Function CountOf(ByVal raw As Currency) As Variant
    Dim c As Variant
    c = CDec(raw) * 10000
    If c < 0 Then c = c + CDec("18446744073709551616")
    CountOf = c
End Function

#If VBA7 Then
Private Function MessageOf(ByVal code As Long) As String
    Dim p As LongPtr
#Else
Private Function MessageOf(ByVal code As Long) As String
    Dim p As Long
#End If
    Dim n As Long, s As String
    p = subsetpick_match_message(code)
    n = lstrlenA(p)
    s = String$(n, vbNullChar)
    CopyMemory s, p, n
    MessageOf = s
End Function

Public Function SUBSETMATCH(ByVal invoices As Range, ByVal payment As Variant, _
                            Optional ByVal limit As Long = 5, _
                            Optional ByVal tolerance As Variant = 0) As Variant
    Dim amounts() As Currency, cell As Range, n As Long
    Dim options As MatchOptions, summary As MatchSummary
#If VBA7 Then
    Dim result As LongPtr
#Else
    Dim result As Long
#End If
    Dim code As Long, list As Long, rows As Long, r As Long, k As Long
    Dim labels() As Long, size As Long, total As Currency
    Dim out() As Variant, positions As String, values As String

    ReDim amounts(0 To invoices.Cells.count - 1)
    For Each cell In invoices.Cells
        If Not IsEmpty(cell.Value) Then
            amounts(n) = CCur(cell.Value)
            n = n + 1
        End If
    Next cell
    If n = 0 Then
        SUBSETMATCH = "no invoices"
        Exit Function
    End If

    subsetpick_match_defaults options
    options.limit = limit
    options.tolerance = CCur(tolerance)
    code = subsetpick_match(amounts(0), n, CCur(payment), options, result)
    If code <> 0 Then
        SUBSETMATCH = MessageOf(code)
        Exit Function
    End If
    subsetpick_match_summary result, summary

    list = LIST_EXACT
    rows = summary.exactRows
    If summary.exactRows = 0 Then
        list = LIST_CLOSEST
        rows = summary.closestRows
    End If
    ReDim out(0 To rows + 1, 0 To 2)
    out(0, 0) = "exact matches"
    out(0, 1) = CountOf(summary.exactCount)
    out(0, 2) = IIf(summary.exactSaturated <> 0, "or more", "")
    If list = LIST_CLOSEST And rows > 0 Then out(0, 2) = "closest below:"
    ReDim labels(0 To n - 1)
    For r = 0 To rows - 1
        size = subsetpick_match_row(result, list, r, labels(0), n, total)
        positions = ""
        values = ""
        For k = 0 To size - 1
            positions = positions & IIf(k > 0, " ", "") & labels(k)
            values = values & IIf(k > 0, " + ", "") & Format$(amounts(labels(k) - 1), "0.00##")
        Next k
        out(r + 1, 0) = positions
        out(r + 1, 1) = values
        out(r + 1, 2) = total
    Next r
    If CCur(tolerance) > 0 Then
        out(rows + 1, 0) = "within tolerance, not exact"
        out(rows + 1, 1) = CountOf(summary.toleranceCount)
        out(rows + 1, 2) = IIf(summary.toleranceSaturated <> 0, "or more", "")
    Else
        out(rows + 1, 0) = ""
        out(rows + 1, 1) = ""
        out(rows + 1, 2) = ""
    End If
    subsetpick_match_free result
    SUBSETMATCH = out
End Function
