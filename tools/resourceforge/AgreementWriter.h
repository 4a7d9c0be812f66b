#pragma once

#include <QString>

// Lays an HTML text out as an A4 PDF (the user-service agreement the login window opens).
class AgreementWriter
{
public:
    // False with error() set when the text cannot be read or the PDF not written.
    bool write(const QString &htmlFile, const QString &pdfFile);
    QString error() const { return m_error; }

private:
    QString m_error;
};
