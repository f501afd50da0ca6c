# Shorthands for the scripts the README names.
.PHONY: build run test bench format clean

build:
	bash scripts/build.sh

run:
	bash scripts/run.sh

test:
	bash scripts/test.sh

bench: build
	bash scripts/run-bench.sh $${BUILD:-build}

format:
	git ls-files '*.cpp' '*.h' | xargs clang-format -i

clean:
	rm -rf $${BUILD:-build}
