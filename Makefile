# Two commands do everything on a fresh Debian machine:
#   make test   install what is missing, build native, fuzz and both Windows builds, run every test
#   make run    install, build, and start Wren-Catalog+.exe under Wine (a screenshot when headless)
#   make install [PREFIX=/usr/local]   wrencat with its thumbnailer entry and embroidery file types

BUILD := build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_FLAGS ?=
PREFIX ?= /usr/local

.PHONY: all deps build native fuzz win64 win32 test run bench bench-print install clean

all: build

deps:
	@sh cmake/install-deps.sh

native: deps
	cmake -S . -B $(BUILD)/native $(CMAKE_FLAGS)
	cmake --build $(BUILD)/native -j $(JOBS)

fuzz: deps
	CC=clang CXX=clang++ cmake -S . -B $(BUILD)/fuzz -DWREN_FUZZ=ON $(CMAKE_FLAGS)
	cmake --build $(BUILD)/fuzz -j $(JOBS)

win64: deps
	cmake -S . -B $(BUILD)/win64 -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-x86_64.cmake \
	    -DCMAKE_CROSSCOMPILING_EMULATOR=$(CURDIR)/cmake/wine-run.sh $(CMAKE_FLAGS)
	cmake --build $(BUILD)/win64 -j $(JOBS)

win32: deps
	cmake -S . -B $(BUILD)/win32 -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-i686.cmake $(CMAKE_FLAGS)
	cmake --build $(BUILD)/win32 -j $(JOBS)

build: native fuzz win64 win32

test: build
	@sh cmake/test-all.sh $(BUILD)

run: deps win64
	@sh cmake/run-program.sh $(BUILD)/win64/bin/Wren-Catalog+.exe

# Reader, writer, ZIP, conversion and thumbnail speed on the corpus, in an optimised build without sanitizers.
bench: deps
	cmake -S . -B $(BUILD)/bench -DCMAKE_BUILD_TYPE=Release -DWREN_SANITIZE=OFF $(CMAKE_FLAGS)
	cmake --build $(BUILD)/bench -j $(JOBS) --target bench_formats bench_zip bench_convert bench_thumbnail
	$(BUILD)/bench/bench_formats ../shared/corpus
	mkdir -p $(BUILD)/bench/scratch
	$(BUILD)/bench/bench_zip ../shared/corpus $(BUILD)/bench/scratch
	$(BUILD)/bench/bench_convert ../shared/corpus $(BUILD)/bench/scratch
	$(BUILD)/bench/bench_thumbnail ../shared/corpus

# Printed pages against screen pages, on the CUPS PDF printer under Wine.
bench-print: deps win64
	cmake --build $(BUILD)/win64 -j $(JOBS) --target bench_print
	@sh cmake/bench-print.sh $(BUILD)/win64/bin/bench_print.exe ../shared/corpus

# wrencat optimised and without sanitizers into $(PREFIX)/bin, the thumbnailer entry into
# share/thumbnailers and the file types into share/mime/packages. The desktop's MIME database is
# refreshed where that is possible; a prefix it does not cover only has to be refreshed later.
install: deps
	cmake -S . -B $(BUILD)/release -DCMAKE_BUILD_TYPE=Release -DWREN_SANITIZE=OFF $(CMAKE_FLAGS)
	cmake --build $(BUILD)/release -j $(JOBS) --target wrencat
	cmake --install $(BUILD)/release --prefix "$(PREFIX)"
	-command -v update-mime-database >/dev/null && update-mime-database "$(PREFIX)/share/mime" 2>/dev/null || true

clean:
	rm -rf $(BUILD)
