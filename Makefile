# A thin wrapper over CMake: `make run` and `make test` are all a newcomer needs.
BUILD ?= build
# Where `make run` keeps its roster file, beside the copy of the program that
# opens it: a folder of the checkout that git ignores and no clean removes.
RUN ?= run
JOBS ?= $(shell nproc)
# OFF builds and tests everything but the LibreOffice module, without the
# LibreOffice SDK (export and import then report a missing office).
OFFICE ?= ON

ROSTER = 值班人员.db
configure = cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDUTY_ROSTER_WITH_OFFICE=$(OFFICE)

.PHONY: all deps build build-tests run test bench package clean

all: build

deps:
	@sh scripts/install-deps.sh $(if $(filter OFF,$(OFFICE)),--without-office)

# The program and its tools; no tests, no benchmarks.
build: deps
	$(configure) -DBUILD_TESTING=OFF
	cmake --build $(BUILD) -j $(JOBS)

build-tests: deps
	$(configure) -DBUILD_TESTING=ON
	cmake --build $(BUILD) -j $(JOBS)

# The program runs from $(RUN), where its roster file lies: a copy of it and
# of its module, renewed on every run. The roster file is prepared only when
# none is there (one left in $(BUILD) by an older checkout is moved over).
run: build
	mkdir -p $(RUN)
	@if [ ! -e "$(RUN)/$(ROSTER)" ] && [ -e "$(BUILD)/$(ROSTER)" ]; then \
	    echo "moving the roster file $(BUILD)/$(ROSTER) to $(RUN)/"; \
	    for f in "$(BUILD)/$(ROSTER)"*; do mv "$$f" "$(RUN)/"; done; \
	fi
	cp --remove-destination $(BUILD)/duty-roster $(RUN)/
	@if [ -e $(BUILD)/libduty-roster-uno.so ]; then \
	    cp --remove-destination $(BUILD)/libduty-roster-uno.so $(RUN)/; \
	else \
	    rm -f $(RUN)/libduty-roster-uno.so; \
	fi
	$(BUILD)/make-roster-file "$(RUN)/$(ROSTER)"
	$(RUN)/duty-roster

test: build-tests
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

bench: build-tests
	sh bench/run-all.sh $(BUILD)

# The Debian package, built by debhelper from a copy of the checkout; the
# .deb lands in dist/, with its -dbgsym package, .buildinfo and .changes.
package: deps
	sh scripts/build-package.sh dist $(JOBS)

# Removes everything the build made. A roster file found in the build tree
# (with its journal) is kept where it is, and so is $(RUN)/$(ROSTER).
clean:
	@if [ -d "$(BUILD)" ]; then \
	    find "$(BUILD)" -depth -mindepth 1 ! -name '$(ROSTER)*' \
	        \( ! -type d -delete -o -type d -empty -delete \); \
	    find "$(BUILD)" -name '$(ROSTER)*' -exec echo "kept the roster file" {} \; ; \
	    rmdir "$(BUILD)" 2>/dev/null || true; \
	fi
	rm -f $(RUN)/duty-roster $(RUN)/libduty-roster-uno.so
