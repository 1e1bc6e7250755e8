# The two commands of the quick start.
.PHONY: run test package deps

run: deps
	cmake --preset app >/dev/null
	cmake --build --preset app
	scripts/run

test: deps
	scripts/test

# The Debian package, from the optimised build: build/app/korvalen_<version>_<arch>.deb
package: deps
	cmake --preset app >/dev/null
	cmake --build --preset app
	cpack --preset app

deps:
	scripts/install-deps
