# Whether this build can make libFuzzer targets: clang with its fuzzer runtime.
# Included by fuzz/ (which builds the targets) and by tests/fuzz/ (which replays
# their corpora), so both agree whichever folder is read first. The compile check
# is cached: including it twice costs nothing.
include(CheckCXXSourceCompiles)

set(ORVANTA_FUZZ_SUPPORTED OFF)
if(ORVANTA_BUILD_FUZZ AND CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  set(CMAKE_REQUIRED_FLAGS "-fsanitize=fuzzer,address,undefined")
  set(CMAKE_REQUIRED_LINK_OPTIONS "-fsanitize=fuzzer,address,undefined")
  check_cxx_source_compiles(
    "#include <cstdint>
     #include <cstddef>
     extern \"C\" int LLVMFuzzerTestOneInput(const uint8_t *, size_t) { return 0; }"
    ORVANTA_HAVE_LIBFUZZER)
  unset(CMAKE_REQUIRED_FLAGS)
  unset(CMAKE_REQUIRED_LINK_OPTIONS)
  if(ORVANTA_HAVE_LIBFUZZER)
    set(ORVANTA_FUZZ_SUPPORTED ON)
  endif()
endif()

set(ORVANTA_FUZZ_TARGETS fuzz_frames fuzz_router fuzz_decoders fuzz_vote_file fuzz_directory fuzz_settings
    fuzz_launch)
