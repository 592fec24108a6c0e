# Instrumented builds for the test stages.
#  VARNESK_SANITIZE: everything built and linked with AddressSanitizer and
#    UndefinedBehaviorSanitizer; the first report ends the program.
#  VARNESK_BUILD_FUZZ: the libFuzzer targets of fuzz/ as well (clang, with VARNESK_SANITIZE). The
#    core the tests link is then the one the fuzzers explore, built once with coverage feedback.
option(VARNESK_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
option(VARNESK_BUILD_FUZZ "Build the libFuzzer targets (needs clang and VARNESK_SANITIZE)" OFF)

if(VARNESK_SANITIZE)
    set(sanitizers -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
    add_compile_options(${sanitizers})
    add_link_options(${sanitizers})
endif()
if(VARNESK_BUILD_FUZZ)
    if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
        message(FATAL_ERROR "The fuzzers need clang with libFuzzer (for example -DCMAKE_CXX_COMPILER=clang++-14)")
    endif()
    if(NOT VARNESK_SANITIZE)
        message(FATAL_ERROR "The fuzzers run with the sanitizers: add -DVARNESK_SANITIZE=ON")
    endif()
endif()

# varnesk_instrument_core(<target>): the core library's share of the options above.
function(varnesk_instrument_core target)
    if(VARNESK_BUILD_FUZZ)
        # Coverage feedback for libFuzzer; the sanitizer runtime answers its calls in the tests.
        target_compile_options(${target} PRIVATE -fsanitize=fuzzer-no-link)
    endif()
endfunction()
