/*
 * Turns an HTML file into an A4 PDF: it reads the text as UTF-8, lays it out with a QTextDocument
 * printed onto a QPdfWriter at a temporary path, then moves that file into place. Any failure
 * records a message for error() and returns false.
 */
#include "AgreementWriter.h"

#include <QFile>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QTextDocument>

bool AgreementWriter::write(const QString &htmlFile, const QString &pdfFile)
{
    QFile source(htmlFile);
    if (!source.open(QIODevice::ReadOnly)) {
        m_error = QStringLiteral("cannot read %1").arg(htmlFile);
        return false;
    }
    const QString html = QString::fromUtf8(source.readAll());
    // Written beside the target and renamed, so a failed run never leaves half a document.
    const QString partial = pdfFile + QStringLiteral(".part");
    {
        // The writer lives in this block so that it is destroyed, finishing the file on disk,
        // before the file's size is checked below.
        QPdfWriter pdf(partial);
        pdf.setPageSize(QPageSize(QPageSize::A4));
        pdf.setPageMargins(QMarginsF(20, 20, 20, 20), QPageLayout::Millimeter);
        pdf.setResolution(300);
        pdf.setTitle(QStringLiteral("Tavo user-service agreement"));
        pdf.setCreator(QStringLiteral("Tavo"));
        QTextDocument document;
        QFont font(QStringLiteral("Microsoft YaHei"));
        font.setPointSize(11);
        document.setDefaultFont(font);
        document.setHtml(html);
        document.print(&pdf);
    }
    // Removed first because QFile::rename does not overwrite an existing file; if the new file
    // then proves empty or cannot be renamed, no PDF is left at this path.
    QFile::remove(pdfFile);
    // An empty temporary file is treated as a failed layout, the same as a failed rename.
    if (QFile(partial).size() == 0 || !QFile::rename(partial, pdfFile)) {
        QFile::remove(partial);
        m_error = QStringLiteral("cannot write %1").arg(pdfFile);
        return false;
    }
    return true;
}
