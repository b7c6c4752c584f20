"""Checks a built subsetpick.dll from the outside, with pefile: the machine,
the export table (one undecorated name at ordinal 1, module name
subsetpick.dll, ordinal base 1) and the imports (system DLLs only, so the
module loads on a clean Windows without the compiler's run-time DLLs).

usage: check_pe.py <subsetpick.dll> <32|64> [<module name> <export>...]

With a module name, the exports expected are the names given, at ordinals
1, 2, ... in that order (the matching module); without, subsetpick alone.
"""
import sys

import pefile

ALLOWED_IMPORTS = {"kernel32.dll", "msvcrt.dll"}


def main():
    path, bits = sys.argv[1], sys.argv[2]
    module = sys.argv[3].encode() if len(sys.argv) > 3 else b"subsetpick.dll"
    expected = [(i + 1, n.encode()) for i, n in enumerate(sys.argv[4:])] or [(1, b"subsetpick")]
    pe = pefile.PE(path)
    problems = []

    machine = {"32": pefile.MACHINE_TYPE["IMAGE_FILE_MACHINE_I386"],
               "64": pefile.MACHINE_TYPE["IMAGE_FILE_MACHINE_AMD64"]}[bits]
    if pe.FILE_HEADER.Machine != machine:
        problems.append("machine 0x%04X, expected 0x%04X" % (pe.FILE_HEADER.Machine, machine))
    if not pe.is_dll():
        problems.append("not a DLL")

    exports = getattr(pe, "DIRECTORY_ENTRY_EXPORT", None)
    if exports is None:
        problems.append("no export directory")
    else:
        name = pe.get_string_at_rva(exports.struct.Name)
        if name != module:
            problems.append("export directory names the module %r" % name)
        if exports.struct.Base != 1:
            problems.append("ordinal base %d" % exports.struct.Base)
        found = [(s.ordinal, s.name) for s in exports.symbols]
        if sorted(found) != sorted(expected):
            problems.append("exports %r, expected %r" % (found, expected))

    imported = sorted(entry.dll.decode().lower() for entry in getattr(pe, "DIRECTORY_ENTRY_IMPORT", []))
    extra = [dll for dll in imported if dll not in ALLOWED_IMPORTS]
    if extra:
        problems.append("imports non-system DLLs: %s" % ", ".join(extra))
    delayed = [entry.dll.decode() for entry in getattr(pe, "DIRECTORY_ENTRY_DELAY_IMPORT", [])]
    if delayed:
        problems.append("delay-loads %s" % ", ".join(delayed))

    print("%s: machine 0x%04X, imports %s" % (path, pe.FILE_HEADER.Machine, ", ".join(imported)))
    for p in problems:
        print("FAIL: " + p)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
