# The .zip's order and times.
idbanner_strip_nondeterminism(--type zip)
