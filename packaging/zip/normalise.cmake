# The .zip's order and times (packaging/normalise.cmake).
idbanner_strip_nondeterminism(--type zip)
