# The two commands of the quick start.
.PHONY: run test deps

run: deps
	cmake --preset app >/dev/null
	cmake --build --preset app
	scripts/run

test: deps
	scripts/test

deps:
	scripts/install-deps
