# The .tar.gz's owners, order and times.
idbanner_normalise_tar()
