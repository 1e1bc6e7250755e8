# The two commands of the quick start.
# make run installs only what building and running needs; make test adds the rest.
.PHONY: run test

run:
	scripts/install-deps run
	cmake --preset app >/dev/null
	cmake --build --preset app
	scripts/run

test:
	scripts/install-deps test
	scripts/test
