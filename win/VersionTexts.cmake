# The free texts of the version block; the test host checks the module
# against the same values.
set(SUBSETPICK_VERSION_COMMENTS "${PROJECT_DESCRIPTION}")
set(SUBSETPICK_VERSION_COMPANY "The subsetpick developers")
set(SUBSETPICK_VERSION_COPYRIGHT "Copyright (c) 2026 The subsetpick developers")
