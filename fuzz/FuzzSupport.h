#pragma once

#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>

// What every fuzz target needs around the reader it feeds: Qt started once
// per process, the libraries' warnings about malformed input silenced (the
// input is malformed on purpose, and printing slows the fuzzer down), and a
// temporary folder for the files the readers open.
namespace fuzz {

// Call first in every LLVMFuzzerTestOneInput; does its work only once.
void init();

QByteArray bytes(const std::uint8_t* data, std::size_t size);

// A path in a temporary folder made once per process and removed at exit.
QString scratchPath(const QString& name);

QByteArray readFile(const QString& path);
void writeFile(const QString& path, const QByteArray& data);

// Reports a broken expectation and aborts, which the fuzzer records as a
// crash with this input.
[[noreturn]] void fail(const char* expression, const char* file, int line);

} // namespace fuzz

#define FUZZ_CHECK(condition)                                                                      \
    ((condition) ? static_cast<void>(0) : fuzz::fail(#condition, __FILE__, __LINE__))
