#pragma once

#include <QString>

#include <memory>

namespace backends::pdfrewrite {
class Document;
}

// Which pages of one PDF may be drawn or read: while the file's time lasts (platform/workbudget.h), and only
// pages whose drawing instructions, inflated, stay within a limit: ten times the busiest pages of maps and
// drawings, a few seconds of parsing. A page past it is a file made to stall the reader (a few kilobytes
// inflate to gigabytes of instructions) and is left out. The instructions are counted by qpdf, stream by
// stream, and no further than the limit; a document qpdf cannot read is left to the reader's own repair.
class PdfPageGuard final {
public:
    static constexpr qint64 mostInstructions = qint64(64) << 20;

    explicit PdfPageGuard(const QString &path);
    ~PdfPageGuard();
    PdfPageGuard(const PdfPageGuard &) = delete;
    PdfPageGuard &operator=(const PdfPageGuard &) = delete;

    // Whether page `index` (from 0) may be drawn or read; a refusal is logged.
    bool mayRead(int index) const;

private:
    std::unique_ptr<backends::pdfrewrite::Document> m_instructions;
};
