# The Debian package: `make package` builds it from the optimised build (a sanitizer
# build would add its runtime to the dependencies). dpkg-shlibdeps computes the
# dependencies from the binaries, so they follow whatever the programs link.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME korvalen)
set(CPACK_PACKAGE_VENDOR Korvalen)
set(CPACK_PACKAGE_CONTACT "Korvalen developers <${KORVALEN_CONTACT}>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "reduced row echelon form in exact fractions, step by step")
set(CPACK_PACKAGE_DESCRIPTION
    "Korvalen reduces a matrix to its reduced row echelon form in exact rational
arithmetic and shows every intermediate matrix of the reduction. The desktop
program takes integers, decimals and fractions in a grid; korvalen-cli prints
the same step report for a matrix read from a text file, a CSV file or an
.xlsx or .ods spreadsheet, and writes the result back as .xlsx.")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION math)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# libzip, expat (reading .xlsx and .ods) and libxlsxwriter (writing .xlsx) come in
# through the binaries, as GMP and Qt do; the package test checks that they are there.
# The icon theme's fallback and the menu need nothing at run time; without the
# platform plugins Qt cannot open a window.
set(CPACK_DEBIAN_PACKAGE_DEPENDS qt6-qpa-plugins)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "hicolor-icon-theme")
include(CPack)
