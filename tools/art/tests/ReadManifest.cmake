# Prints what the build's reading of a picture manifest (cmake/VoltoraPictures.cmake)
# makes of MANIFEST, one list per line, for ManifestCMakeTest.
include("${PICTURES_MODULE}")
voltora_read_picture_manifest("${MANIFEST}" pictures)
foreach(list NAMES SOURCES FORMATS HIRES LINE_NUMBERS LINES)
  message("${list}=${pictures_${list}}")
endforeach()
