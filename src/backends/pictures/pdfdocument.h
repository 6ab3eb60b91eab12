#pragma once

#include "backends/pictures/pdfrewrite.h"

#include <QByteArray>
#include <QString>

#include <qpdf/QPDF.hh>

// What the sources of the PDF rewrite share: the document as qpdf holds it, and its writing.
namespace backends::pdfrewrite {

struct Document::Data {
    QPDF pdf;
    QByteArray bytes; // a document read from memory keeps its bytes here, as qpdf reads them in place
};

// Writes the document to `path`; `compact` puts its objects in compressed object streams. False (logged) when
// it cannot be written.
bool write(QPDF &pdf, const QString &path, bool compact);

} // namespace backends::pdfrewrite
