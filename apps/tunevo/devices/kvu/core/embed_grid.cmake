# Writes the declination grid's bytes as a C++ array (cmake -P, with
# INPUT and OUTPUT set).
file(READ "${INPUT}" bytes HEX)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${bytes}")
string(REGEX REPLACE "(0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,)" "\\1\n" bytes "${bytes}")
file(WRITE "${OUTPUT}" "// Made at build time from magnetic_declination.bin.\n#include <cstddef>\nnamespace DevKvu {\nextern const unsigned char magnetic_declination_bytes[];\nextern const std::size_t magnetic_declination_size;\nconst unsigned char magnetic_declination_bytes[] = {\n${bytes}};\nconst std::size_t magnetic_declination_size = sizeof magnetic_declination_bytes;\n}\n")
