/*
 * Evaluates a condition once and, when it is false, prints its place and its source text to stderr
 * and aborts.
 */
#pragma once
// What a fuzz target asserts: a broken promise stops the run with the input saved.
#include <cstdio>
#include <cstdlib>

// The do/while makes the macro one statement, so it can follow an if without braces, as in
// fuzz_textcodec.cpp.
#define HV_FUZZ_CHECK(cond)                                                                                            \
    do {                                                                                                               \
        if (!(cond)) {                                                                                                 \
            std::fprintf(stderr, "%s:%d: broken: %s\n", __FILE__, __LINE__, #cond);                                    \
            std::abort();                                                                                              \
        }                                                                                                              \
    } while (false)
