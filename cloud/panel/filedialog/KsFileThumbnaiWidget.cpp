/*
 * Builds a fixed-size tile whose back widget stacks the picture label over the name label, with a
 * check label placed by hand at the top-left corner. The constructor decides the picture once. A
 * local file that an image filter lets through, or whose first bytes carry an image signature, is
 * marked as an image and left blank for setImage; anything else shows its icon. Looks are set by
 * replacing style sheets on the name and back widgets, and presses toggle the selection and report
 * it with the tile's index.
 */
#include "KsFileThumbnaiWidget.h"

#include "KsFileDialogStyle.h"

#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QStandardPaths>
#include <QVBoxLayout>

using KsFileDialogStyle::px;

namespace {
// The dialog's two image-file filters: their files are read as pictures without a signature check.
const int kImageFilterOption = 2;
const int kImageFilterOptionAll = 10;

const char *const kNamePlain = "border:0px solid red; background-color:transparent; color:#333333";

QPixmap checkPicture(const QString &path, double scale)
{
    return QPixmap(path).scaled(px(14, scale), px(14, scale), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}
} // namespace

KsFileThumbnaiWidget::KsFileThumbnaiWidget(const FileItem &item, int thumbnailOption, QWidget *parent, double scale)
    : QWidget(parent)
    , m_scale(scale)
    , m_item(item)
    , m_thumbnailOption(thumbnailOption)
{
    const double s = scale;
    m_font.setFamily(QStringLiteral("微软雅黑"));
    m_font.setPixelSize(px(12, s));
    m_font.setWeight(QFont::Normal);
    setStyleSheet(QStringLiteral("QLabel{border:0px}"));
    setFixedSize(px(106, s), px(134, s));

    m_back = new QWidget(this);
    m_back->setObjectName(QStringLiteral("backwidget"));
    m_back->setFixedSize(px(106, s), px(134, s));

    m_pictureLabel = new QLabel(m_back);
    m_pictureLabel->setObjectName(QStringLiteral("labelFolder"));
    m_pictureLabel->setFixedSize(px(86, s), px(86, s));
    m_pictureLabel->setStyleSheet(QStringLiteral("border:0px solid black"));
    m_pictureLabel->setAlignment(Qt::AlignCenter);
    // Must run before setScaledContents, which reads the flag that loadPicture sets: icons are
    // stretched to fill the label, while images are shown unscaled.
    loadPicture();
    m_pictureLabel->setScaledContents(!m_pictureIsImage);

    m_nameLabel = new QLabel(m_back);
    m_nameLabel->setFixedSize(px(86, s), px(33, s));
    m_nameLabel->setStyleSheet(QLatin1String(kNamePlain));
    m_nameLabel->setWordWrap(true);
    m_nameLabel->setText(nameText(item.displayName));
    m_nameLabel->setAlignment(Qt::AlignHCenter);
    m_nameLabel->setFont(m_font);
    m_nameLabel->setToolTip(item.displayName);
    m_nameLabel->setFocusPolicy(Qt::NoFocus);

    auto *column = new QVBoxLayout(m_back);
    column->setSpacing(0);
    column->setContentsMargins(px(8, s), px(8, s), px(8, s), px(4, s));
    auto *pictureRow = new QHBoxLayout;
    pictureRow->setContentsMargins(0, 0, 0, 0);
    pictureRow->addWidget(m_pictureLabel);
    auto *nameRow = new QHBoxLayout;
    nameRow->setContentsMargins(0, 0, 0, 0);
    nameRow->addWidget(m_nameLabel);
    column->addLayout(pictureRow);
    column->addLayout(nameRow);

    // The check label is kept out of the layout and created last, so it sits on top of the picture
    // at 4,4 scaled pixels.
    m_checkLabel = new QLabel(m_back);
    m_checkLabel->setFixedSize(px(14, s), px(14, s));
    m_checkLabel->setStyleSheet(QStringLiteral("border:0px"));
    m_checkLabel->move(px(4, s), px(4, s));
}

// Lengths count QChars. Names of up to 10 stay on one line, and names of up to 20 split after the
// tenth. Longer names show 10, a line break, 7 more and an ellipsis, so a 25-character name shows
// 17 of its characters.
QString KsFileThumbnaiWidget::nameText(const QString &displayName)
{
    const int length = displayName.size();
    if (length <= 10)
        return displayName;
    if (length <= 20)
        return displayName.left(10) + QLatin1Char('\n') + displayName.mid(10);
    return displayName.left(10) + QLatin1Char('\n') + displayName.mid(10, 7) + QStringLiteral("...");
}

// Any id other than the three named ones has "ID_DISK" removed wherever it occurs and a slash
// appended, so "ID_DISKD:" becomes "D:/".
QString KsFileThumbnaiWidget::placeFolder(const QString &passId)
{
    if (passId == QLatin1String("ID_DESKTOP"))
        return QStandardPaths::writableLocation(QStandardPaths::DesktopLocation) + QLatin1Char('/');
    if (passId == QLatin1String("ID_MY_DOCUMENTS"))
        return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + QLatin1Char('/');
    if (passId == QLatin1String("ID_MY_PICTURE"))
        return QStandardPaths::writableLocation(QStandardPaths::PicturesLocation) + QLatin1Char('/');
    return QString(passId).remove(QStringLiteral("ID_DISK")) + QLatin1Char('/');
}

bool KsFileThumbnaiWidget::isImageFile(const QString &path)
{
    // A file that cannot be opened, or one shorter than four bytes, does not count as an image.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = file.read(4);
    // The signature bytes themselves: a number printed without leading zeros would let a file
    // that starts with 00 42 4D pass for a bitmap.
    if (head.size() < 4)
        return false;
    return head.startsWith("\x89PNG") || head.startsWith("\xFF\xD8\xFF") || head.startsWith("BM");
}

QString KsFileThumbnaiWidget::filePath() const
{
    return placeFolder(m_item.passId) + m_item.path + QLatin1Char('/') + m_item.name;
}

void KsFileThumbnaiWidget::loadPicture()
{
    // Folders and entries with a net id always get the icon. The image filters skip the file read;
    // otherwise each local file is opened while its tile is built.
    const bool localFile = m_item.isFile && m_item.netId.isEmpty();
    const bool imageFilter = m_thumbnailOption == kImageFilterOption || m_thumbnailOption == kImageFilterOptionAll;
    if (localFile && (imageFilter || isImageFile(filePath()))) {
        // The picture itself is read off the GUI thread by the view; the tile stays blank until then.
        m_pictureIsImage = true;
        m_pictureLabel->clear();
        return;
    }
    m_pictureIsImage = false;
    const int edge = px(86, m_scale);
    m_pictureLabel->setPixmap(m_item.icon.pixmap(edge, edge));
}

void KsFileThumbnaiWidget::setImage(const QImage &image)
{
    // A null image clears the label, leaving the tile blank just as loadPicture did.
    if (image.isNull())
        m_pictureLabel->clear();
    else
        m_pictureLabel->setPixmap(QPixmap::fromImage(image));
}

void KsFileThumbnaiWidget::applyLook(Look look)
{
    // Each call parses fresh style sheets, even when the look has not changed.
    switch (look) {
    case Look::Hovered:
        m_nameLabel->setStyleSheet(QStringLiteral("background-color:#E6F7F0;border:0px; color:#333333"));
        m_back->setStyleSheet(
            QStringLiteral("QWidget#backwidget{background-color:#E6F7F0;border:0px;border-radius:4px}"));
        break;
    case Look::Plain:
        m_nameLabel->setStyleSheet(QStringLiteral("background-color:#ffffff;border:0px; color:#333333"));
        m_back->setStyleSheet(QStringLiteral("QWidget#backwidget{background-color:transparent;border:0px}"));
        break;
    case Look::Selected:
        m_nameLabel->setStyleSheet(QStringLiteral("background-color:#CCEFE0;border:0px; color:#333333"));
        m_back->setStyleSheet(QStringLiteral(
            "QWidget#backwidget{background-color:#CCEFE0;border:1px solid #99E0C1;border-radius:4px}"));
        break;
    }
    // Non-checkable tiles change colours only. For checkable tiles, Plain empties the check label
    // and the other looks show the selected or unselected picture.
    if (!m_checkable)
        return;
    if (look == Look::Plain)
        m_checkLabel->setPixmap(QPixmap());
    else
        m_checkLabel->setPixmap(checkPicture(look == Look::Selected ? QStringLiteral(":/rc/icon/selected.png")
                                                                    : QStringLiteral(":/rc/icon/unselect.png"),
                                             m_scale));
    m_checkLabel->show();
}

void KsFileThumbnaiWidget::setSelected(bool selected)
{
    m_selected = selected;
    applyLook(selected ? Look::Selected : Look::Plain);
}

void KsFileThumbnaiWidget::changeSelectStatus()
{
    // Flips the state first, so the signal carries the new state.
    setSelected(!m_selected);
    emit sglSelectedStatusChanged(m_index, m_selected);
}

void KsFileThumbnaiWidget::enterEvent(QEvent *)
{
    if (!m_selected)
        applyLook(Look::Hovered);
}

void KsFileThumbnaiWidget::leaveEvent(QEvent *)
{
    if (!m_selected)
        applyLook(Look::Plain);
}

void KsFileThumbnaiWidget::mousePressEvent(QMouseEvent *)
{
    // The second press of a double click arrives as mouseDoubleClickEvent instead, so a double
    // click toggles the selection once before sglItemDoubleClick is emitted.
    changeSelectStatus();
}

void KsFileThumbnaiWidget::mouseDoubleClickEvent(QMouseEvent *)
{
    emit sglItemDoubleClick(m_index);
}
