# The .deb's ar archive: its members' owners, modes and times.
# strip-nondeterminism's ar normaliser is off unless asked for.
idbanner_strip_nondeterminism(--normalizers +ar --type ar)
