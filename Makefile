# Entry points. Each installs what is missing first (scripts/bootstrap.sh), then builds what it needs.
SHELL := /bin/bash
JOBS ?= $(shell nproc)

.PHONY: run test bench package deps client desktop clean

run: desktop
	@scripts/run.sh

test: desktop
	@scripts/test-all.sh

bench: desktop
	@scripts/bench-all.sh

package: desktop
	@echo "make: building the Debian package"
	@cd build/shell && cpack -G DEB >/dev/null && ls -1 "$$PWD"/dovrel-work-desktop_*.deb

deps:
	@scripts/bootstrap.sh

client: deps
	@echo "make: building the web client"
	@npm run --silent build -- --logLevel warn

desktop: client
	@if [[ -f shell/CMakeLists.txt ]]; then \
	  echo "make: building the desktop program"; \
	  cmake -S shell -B build/shell -DCMAKE_BUILD_TYPE=Release >/dev/null && \
	  cmake --build build/shell -j$(JOBS) -- --no-print-directory; \
	fi

clean:
	rm -rf build client/dist test-results bench/out
