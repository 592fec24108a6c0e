# Instrumented builds for the test stages.
#  VARNESK_SANITIZE: everything built and linked with AddressSanitizer and
#    UndefinedBehaviorSanitizer; the first report ends the program.
#  VARNESK_BUILD_FUZZ: the libFuzzer targets of fuzz/ as well (clang, with VARNESK_SANITIZE). The
#    core the tests link is then the one the fuzzers explore, built once with coverage feedback.
#  VARNESK_COVERAGE: the core counts how often each of its lines and branches runs (clang's
#    source-based coverage); every program that links it writes the counts where
#    LLVM_PROFILE_FILE says. The counts do not depend on the optimisation level, so the sanitizer
#    build measures coverage as it tests, and no build of its own is needed for it.
option(VARNESK_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
option(VARNESK_BUILD_FUZZ "Build the libFuzzer targets (needs clang and VARNESK_SANITIZE)" OFF)
option(VARNESK_COVERAGE "Count the core's lines and branches (needs clang)" OFF)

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

if(VARNESK_COVERAGE)
    if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
        message(FATAL_ERROR "Coverage counts come from clang (for example -DCMAKE_CXX_COMPILER=clang++-14)")
    endif()
    # The profile runtime goes into every program: any of them may link the core.
    add_link_options(-fprofile-instr-generate)
endif()

# varnesk_instrument_core(<target>): the core library's share of the options above.
function(varnesk_instrument_core target)
    if(VARNESK_BUILD_FUZZ)
        # Coverage feedback for libFuzzer; the sanitizer runtime answers its calls in the tests.
        target_compile_options(${target} PRIVATE -fsanitize=fuzzer-no-link)
    endif()
    if(VARNESK_COVERAGE)
        # Plain counters: batch and sweep runs on several threads may lose a count now and then,
        # which leaves a line counted as run; atomic ones make the long-text tests several times slower.
        target_compile_options(${target} PRIVATE -fprofile-instr-generate -fcoverage-mapping)
    endif()
endfunction()
