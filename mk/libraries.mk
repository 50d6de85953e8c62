# The two libraries that are linked into the image. Each comes from one Debian release whatever the
# host runs, so that everybody's image has the same ones.

# Not from bookworm: its libfdt loops for ever on some damaged trees.
LIBFDT_RELEASE := trixie
LIBFDT_FOLDER := $(BUILD)/libfdt-$(LIBFDT_RELEASE)
LIBFDT_INCLUDE := $(LIBFDT_FOLDER)/usr/include
LIBFDT := $(LIBFDT_FOLDER)/usr/lib/arm-linux-gnueabi/libfdt.a

$(LIBFDT):
	tools/fetch_library.sh libfdt-dev $(LIBFDT_RELEASE) armel $(LIBFDT_FOLDER)

# The last release to have the LZMA SDK. It comes as source, the same for every architecture.
LZMA_RELEASE := bookworm
LZMA_FOLDER := $(BUILD)/lzma-$(LZMA_RELEASE)
LZMA_INCLUDE := $(LZMA_FOLDER)/usr/include/lzma
LZMA_DECODER := $(LZMA_INCLUDE)/LzmaDec.c

$(LZMA_DECODER):
	tools/fetch_library.sh lzma-dev $(LZMA_RELEASE) amd64 $(LZMA_FOLDER)

LIBRARIES := $(LIBFDT) $(LZMA_DECODER)
