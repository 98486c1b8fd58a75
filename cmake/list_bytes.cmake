# Writes the bytes of the file `input` into the file `output`, as the elements of a C++ array.

file(READ ${input} digits HEX)
string(REGEX REPLACE "(..)" "0x\\1,\n" elements ${digits})
file(WRITE ${output} ${elements})
