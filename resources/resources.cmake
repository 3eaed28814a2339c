# One line per generator: the files it writes, in the namespace they are
# embedded under. Names become symbols (archive_350.tqr -> archive_350_tqr).
