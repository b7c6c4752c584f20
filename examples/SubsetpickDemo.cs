// Calling subsetpick.dll from C# (.NET Framework or .NET).  The process
// must match the module: an x86 process loads the 32-bit DLL, an x64
// process the 64-bit one (StdCall is ignored there: x64 has one convention).
using System;
using System.Runtime.InteropServices;

static class SubsetpickDemo
{
    // The sizes fixed by subsetpick.h.
    const int MaxItems = 32;      // SUBSETPICK_MAX_ITEMS
    const int BlockLength = 33;   // SUBSETPICK_BLOCK_LENGTH
    const int TargetIndex = 32;   // SUBSETPICK_TARGET_INDEX
    const int Rows = 5;           // SUBSETPICK_ROWS
    const int RowEntries = 32;    // SUBSETPICK_ROW_ENTRIES
    const int IndexEntries = 160; // SUBSETPICK_INDEX_ENTRIES

    // [In, Out]: the routine sorts block in place and fills both tables.
    [DllImport("subsetpick.dll", EntryPoint = "subsetpick", ExactSpelling = true,
               CallingConvention = CallingConvention.StdCall)]
    static extern int subsetpick([In, Out] float[] block, [In, Out] int[] indexTable,
                                 [In, Out] float[] sumTable);

    static void Main()
    {
        var block = new float[BlockLength];        // amounts first, the target always last
        var indexTable = new int[IndexEntries];    // five rows of 32 labels
        var sumTable = new float[Rows];            // one total per row

        float[] amounts = { 30f, 10f, 25f, 12.5f, 8f, 40f };
        if (amounts.Length > MaxItems) throw new ArgumentException("at most 32 amounts");
        amounts.CopyTo(block, 0);        // block[6] stays 0: it ends the list
        block[TargetIndex] = 50f;

        subsetpick(block, indexTable, sumTable);

        // Row s: 1-based positions in the order given above, then zeros.
        for (int s = 0; s < Rows; s++)
        {
            Console.Write("total {0}:", sumTable[s]);
            for (int p = 0; p < RowEntries && indexTable[RowEntries * s + p] != 0; p++)
                Console.Write(" {0}", indexTable[RowEntries * s + p]);
            Console.WriteLine();
        }
        // total 50: 2 6 / total 48: 5 6 / total 48: 1 2 5 / total 47.5: 2 3 4 / total 45.5: 3 4 5
    }
}
