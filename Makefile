# The two commands of the quick start.
# make run installs only what building and running needs; make test adds the rest.
.PHONY: run test package

run:
	scripts/install-deps run
	cmake --preset app >/dev/null
	cmake --build --preset app
	scripts/run

test:
	scripts/install-deps test
	scripts/test

# The Debian package, from the optimised build: build/app/korvalen_<version>_<arch>.deb
package:
	scripts/install-deps package
	cmake --preset app >/dev/null
	cmake --build --preset app
	cpack --preset app
