/*
 * The reader's open is tried once, on the first read, even if it fails; each read then goes to the
 * reader.
 */
#include "CPointerSource.h"

#include <X11CursorReader.h>

CPointerSource::CPointerSource()
    : m_reader(std::make_unique<X11CursorReader>())
{ }

CPointerSource::~CPointerSource() = default;

bool CPointerSource::read(X11CursorImage &out)
{
    if (!m_tried) {
        m_tried = true;
        m_reader->open();
    }
    return m_reader->read(out);
}
