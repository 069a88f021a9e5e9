# The .tar.gz's owners, order and times (packaging/normalise.cmake).
idbanner_normalise_tar()
