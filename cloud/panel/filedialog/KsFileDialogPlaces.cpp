// KsFileDialog: places, type filters, where a dialog starts and local listings.
#include "KsFileDialog.h"

#include "DriveProvider.h"
#include "KsFileDialogFilter.h"
#include "KsFileDialogPass.h"
#include "KsFileDialogPath.h"
#include "KsFileDialogState.h"
#include "KsFileDialogTitle.h"
#include "KsFileDialogView.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QHash>
#include <QIcon>
#include <QPixmap>
#include <QStandardPaths>
#include <QStringListModel>

#include <sys/stat.h>
#include <time.h>

namespace {

const QString kDesktop = QStringLiteral("ID_DESKTOP");
const QString kDocuments = QStringLiteral("ID_MY_DOCUMENTS");
const QString kPictures = QStringLiteral("ID_MY_PICTURE");
const QString kDisk = QStringLiteral("ID_DISK");

// Maps the three special place ids to the platform's folders. Any other id, or a folder Qt cannot
// determine, gives an empty string, which callers treat as no match.
QString specialLocation(const QString &placeId)
{
    if (placeId == kDesktop)
        return QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    if (placeId == kDocuments)
        return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (placeId == kPictures)
        return QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    return QString();
}

bool isSpecialPlace(const QString &id)
{
    // The cloud counts as special too, so startAt takes the id as the place and keeps the current
    // path.
    return id == kDesktop || id == kDocuments || id == kPictures || id == KsFileDialog::kCloud;
}

// Filter texts by file type; the caller's own text wins when it has one.
const char *const kTypeFilters[] = {
    "Audio Files(*.mp3 *.wav *.wma);;Audio Files(*.mp3);;Audio Files(*.wav);;Audio Files(*.wma)",
    "Media Files(*.wmv *.avi *.mov *.mpeg *.mpg *.rm *.rmvb *.asf *.mp4 *.flv *.mkv *.vob *.swf);;"
    "Media Files(*.swf);;Media Files(*.vob);;Media Files(*.mkv);;Media Files(*.flv);;Media Files(*.mp4);;"
    "Media Files(*.asf);;Media Files(*.rmvb);;Media Files(*.rm);;Media Files(*.mpg);;Media Files(*.mpeg);;"
    "Media Files(*.mov);;Media Files(*.avi);;Media Files(*.wmv)",
    "Image Files(*.bmp *.cur *.dib *.ico *.gif *.jpg *.jpeg *.jpe *.jfif *.png);;Image Files(*.png);;"
    "Image Files(*.jfif);;Image Files(*.jpe);;Image Files(*.jpeg);;Image Files(*.jpg);;Image Files(*.gif);;"
    "Image Files(*.ico);;Image Files(*.dib);;Image Files(*.cur);;Image Files(*.bmp)",
    "Doc Files(*.pptx *.ppt *.pdf *.doc *.docx *.xlsx *.xls *.wps *.dps *.et *.kl);;Doc Files(*.pptx);;"
    "Doc Files(*.ppt);;Doc Files(*.pdf);;Doc Files(*.doc);;Doc Files(*.docx);;Doc Files(*.xlsx);;"
    "Doc Files(*.xls);;Doc Files(*.wps);;Doc Files(*.dps);;Doc Files(*.et);;Doc Files(*.kl)",
    "Sheet Files(*.pptx *.ppt *.pdf *.doc *.docx *.xlsx *.xls);;Sheet Files(*.pptx);;Sheet Files(*.ppt);;"
    "Sheet Files(*.pdf);;Sheet Files(*.doc);;Sheet Files(*.docx);;Sheet Files(*.xlsx);;Sheet Files(*.xls)",
    "Flash Files(*.swf)",
    "Files(*.pdf)",
    "Files(*.zumx)",
    "Files(*.png)",
    "PowerPoint Files(*.pptx *.ppt);;PPTX Files(*.pptx);;PPT Files(*.ppt))",
};

// Size and local modification time of a listed entry from one stat call: QFileInfo converts
// every time to local time through QDateTime, which costs more than reading the folder.
void fillSizeAndTime(const QFileInfo &entry, FileItem &item)
{
    struct stat status;
    // If stat fails, the slower QFileInfo values are used instead, with the same date layout.
    if (::stat(QFile::encodeName(entry.filePath()).constData(), &status) != 0) {
        item.size = QString::number(entry.size());
        item.modified = entry.lastModified().toString(QStringLiteral("yyyy-M-d h:mm"));
        return;
    }
    item.size = QString::number(qint64(status.st_size));
    struct tm local;
    localtime_r(&status.st_mtime, &local);
    // Month, day and hour are unpadded and the minute is padded to two digits, matching the
    // fallback's yyyy-M-d h:mm.
    item.modified = QString::asprintf(
        "%d-%d-%d %d:%02d", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min);
}

} // namespace

QString KsFileDialog::filterText(int fileType, const QString &filter)
{
    // A filter from the caller wins. A type outside 0 to 11 returns the caller's filter as given,
    // which may be empty. Types 0 to 9 index the table directly, 10 reuses the image filters of
    // entry 2, and 11 builds a single translated course filter.
    if (!filter.isEmpty() || fileType < 0 || fileType > 11)
        return filter;
    if (fileType == 10)
        return QLatin1String(kTypeFilters[2]);
    if (fileType == 11)
        return tr("ID_FILE_COURSE") + QStringLiteral(" (*.zumx)");
    return QLatin1String(kTypeFilters[fileType]);
}

void KsFileDialog::initPlaces()
{
    // Each fixed place's display name is the translation of its own id.
    for (const QString &id : { kCloud, kDesktop, kDocuments, kPictures })
        m_placeNames.insert(id, tr(id.toUtf8().constData()));
    const QString zero = QStringLiteral("0");
    // The order of adding is the order of display: cloud, a separator, the three special folders,
    // another separator, then one button per local volume.
    m_pass->addButton(kCloud, m_placeNames.value(kCloud), QPixmap(QStringLiteral(":/rc/icon/ID_NET.png")), zero);
    m_pass->addSeparator();
    m_pass->addButton(
        kDesktop, m_placeNames.value(kDesktop), QPixmap(QStringLiteral(":/rc/icon/ID_SHORTCUT.png")), zero);
    m_pass->addButton(
        kDocuments, m_placeNames.value(kDocuments), QPixmap(QStringLiteral(":/rc/icon/ID_DOC.png")), zero);
    m_pass->addButton(kPictures, m_placeNames.value(kPictures), QPixmap(QStringLiteral(":/rc/icon/ID_PIC.png")), zero);
    m_pass->addSeparator();

    // Mount roots stand for drive letters: the id and the text carry the root.
    const QPixmap diskIcon(QStringLiteral(":/rc/icon/ID_DISK.png"));
    for (const LocalVolume &volume : DriveProvider::localVolumes()) {
        // A volume rooted at /media/usb gets the id kDisk followed by /media/usb. Its text is the
        // volume label, or the translated disk kind when it has none, followed by (/media/usb).
        const QString id = kDisk + volume.root;
        const QString kind = volume.removable ? tr("ID_LOCAL_REMOVEDISK") : tr("ID_LOCAL_DISK");
        const QString text
            = (volume.label.isEmpty() ? kind : volume.label) + QLatin1Char('(') + volume.root + QLatin1Char(')');
        m_placeNames.insert(id, text);
        // m_drives is the list driveOf searches to place a folder on a volume.
        m_drives.append({ volume.root, id });
        m_pass->addButton(id, text, diskIcon, zero);
    }
}

// Gives the folder a place stands for: the cloud's fixed root, a special folder, or the volume
// root after the kDisk prefix. An id that matches none of these is returned as it is.
QString KsFileDialog::placeRoot(const QString &placeId) const
{
    if (placeId == kCloud)
        return QStringLiteral("wpan/");
    const QString special = specialLocation(placeId);
    if (!special.isEmpty())
        return special;
    return placeId.startsWith(kDisk) ? placeId.mid(kDisk.size()) : placeId;
}

QPair<QString, QString> KsFileDialog::splitSpecialPath(const QString &path)
{
    // Desktop, documents and pictures are tried in that order, and the first match wins. With the
    // desktop at /home/me/Desktop, the path /home/me/Desktop/a/b gives the desktop id and a/b.
    for (const QString &id : { kDesktop, kDocuments, kPictures }) {
        const QString location = specialLocation(id);
        if (location.isEmpty())
            continue;
        if (path == location)
            return { id, QString() };
        // Only a whole folder name matches: "Desktop2" is not under "Desktop".
        if (path.startsWith(location + QLatin1Char('/')))
            return { id, path.mid(location.size() + 1) };
    }
    return { QString(), QString() };
}

KsFileDialog::Drive KsFileDialog::driveOf(const QString &absolutePath) const
{
    // Falls back to the root volume even if no drive with root "/" was listed.
    Drive best { QStringLiteral("/"), kDisk + QStringLiteral("/") };
    int bestLength = 0;
    for (const Drive &drive : m_drives) {
        // The longest root that holds the path wins. With drives / and /media/usb, /media/usb/a
        // lands on /media/usb, while /media/usb2 lands on /, because a root only holds paths that
        // continue with a slash.
        const bool holds = drive.root == QLatin1String("/") || absolutePath == drive.root
            || absolutePath.startsWith(drive.root + QLatin1Char('/'));
        if (holds && drive.root.size() > bestLength) {
            best = drive;
            bestLength = drive.root.size();
        }
    }
    return best;
}

void KsFileDialog::startAt(const QString &dir)
{
    // Special ids, the cloud included, only set the place; m_currentPath keeps whatever it held.
    if (isSpecialPlace(dir)) {
        m_currentPlace = dir;
        return;
    }
    // Relative paths are resolved against the working directory and cleaned of dots and doubled
    // slashes.
    const QString abs = QDir::cleanPath(QDir(dir).absolutePath());
    const Drive drive = driveOf(abs);
    // For /media/usb/a on the /media/usb volume the path becomes /a; on the root volume it stays
    // the whole path.
    m_currentPlace = drive.id;
    // Like a path after its drive letter: the leading "/" stays.
    m_currentPath = drive.root == QLatin1String("/") ? abs : abs.mid(drive.root.size());
}

void KsFileDialog::startAtLast(const QString &lastPath)
{
    // Any stored path beginning with the cloud id reopens the cloud at its top, with network id
    // "0".
    if (lastPath.startsWith(kCloud)) {
        m_currentPlace = kCloud;
        m_currentPath.clear();
        m_currentNetId = QStringLiteral("0");
        return;
    }
    const QPair<QString, QString> special = splitSpecialPath(lastPath);
    if (!special.first.isEmpty()) {
        m_currentPlace = special.first;
        m_currentPath = special.second;
        return;
    }
    const QString abs = QDir::cleanPath(QDir(lastPath).absolutePath());
    const Drive drive = driveOf(abs);
    m_currentPlace = drive.id;
    QString rest = drive.root == QLatin1String("/") ? abs : abs.mid(drive.root.size());
    // Unlike startAt, this strips leading slashes, so /media/usb/a on the /media/usb volume
    // becomes a, and a folder on the root volume loses its leading slash.
    while (rest.startsWith(QLatin1Char('/')))
        rest.remove(0, 1);
    m_currentPath = rest;
}

void KsFileDialog::prepare(int fileType, const QString &caption, const QString &dir, const QString &filter)
{
    const QString filters = filterText(fileType, filter);
    m_fileType = fileType;
    // dir sets the start, and a path left by an earlier dialog then overrides it when there is
    // one.
    startAt(dir);

    KsFileDialogState &state = KsFileDialogState::instance();
    // Both the bar and the view take the mode the last dialog used.
    m_pathBar->setDisplayMode(state.displayMode);
    m_view->setDisplayMode(state.displayMode);
    if (!state.lastPath.isEmpty())
        startAtLast(state.lastPath);
    // The selection starts equal to the current folder, and that folder is put at the front of the
    // history.
    m_selectedPlace = m_currentPlace;
    m_selectedPath = m_currentPath;
    m_selectedNetId = m_currentNetId;
    m_history.prepend({ m_currentPlace, m_currentPath, QString(), m_currentNetId, QString() });

    // The caption is used as a translation key, and the same translated text labels the OK button.
    const QString title = tr(caption.toUtf8().constData());
    m_title->setTitle(title);
    m_title->setSubTitle(QString());
    m_filter->setOkText(title);
    // Without a network, the cloud button is disabled before any listing happens.
    if (!m_networkReady)
        m_pass->disableButton(kCloud);
    // The first entry becomes current at once and lists the start folder.
    m_filter->setFilters(filters);
}

void KsFileDialog::sltChangeFilter(QString strFilter)
{
    // The text inside the parentheses becomes the pattern list, so Image Files(*.png *.jpg) gives
    // *.png and *.jpg. Text with no opening parenthesis leaves the patterns unchanged.
    const QStringList parts = QString(strFilter).remove(QLatin1Char(')')).split(QLatin1Char('('));
    if (parts.size() >= 2)
        m_patterns = parts.at(1).split(QLatin1Char(' '));

    // With a given file name and one pattern, a foreign extension is swapped: report.doc under
    // *.pdf becomes report.pdf. The base stops at the first dot, so a.b.doc would become a.pdf. A
    // name without an extension is left alone.
    if (m_fileNameGiven && m_patterns.size() == 1) {
        const QString pattern = m_patterns.first();
        const QString name = m_filter->fileName();
        const QString ext = QFileInfo(name).suffix().toLower();
        const QString base = name.section(QLatin1Char('.'), 0, 0);
        if (!ext.isEmpty() && !pattern.contains(ext) && !base.isEmpty())
            m_filter->setFileName(base + QLatin1Char('.') + pattern.section(QLatin1Char('.'), 1, 1));
        // A pattern containing png passes 2 to the view; any other pattern passes the dialog's
        // file type.
        m_view->setThumbnailOption(pattern.contains(QLatin1String("png")) ? 2 : m_fileType);
    }
    refreshView();
}

QString KsFileDialog::localFolder() const
{
    // Joining with a slash and then cleaning tolerates both halves carrying one: /media/usb plus
    // /a gives /media/usb//a, which is cleaned to /media/usb/a.
    QString folder = placeRoot(m_currentPlace) + QLatin1Char('/') + m_currentPath;
    folder.replace(QStringLiteral("\\\\"), QStringLiteral("/"));
    return QDir::cleanPath(folder);
}

QString KsFileDialog::collapseSlashes(const QString &path)
{
    // Empty parts, from doubled or leading slashes, are dropped except the last one. /a//b/c has
    // the parts empty, a, empty, b and c, and becomes a/b/, then /a/b/, then /a/b/c. A trailing
    // slash survives because the last part is kept as it is.
    const QStringList parts = path.split(QLatin1Char('/'));
    QString out;
    for (int i = 0; i < parts.size() - 1; ++i) {
        if (!parts.at(i).isEmpty())
            out += parts.at(i) + QLatin1Char('/');
    }
    // A path from the root keeps its leading "/".
    if (path.startsWith(QLatin1Char('/')))
        out.prepend(QLatin1Char('/'));
    return out + parts.last();
}

void KsFileDialog::showLocalFolder()
{
    m_pathBar->setToolsVisible(true);
    m_pathBar->setPath(m_currentPlace, m_placeNames.value(m_currentPlace), m_currentPath, QStringList());

    QDir dir(localFolder());
    // Name filters limit files only: AllDirs lists every folder regardless of the patterns, and
    // symbolic links are left out.
    dir.setNameFilters(m_patterns);
    dir.setFilter(QDir::Dirs | QDir::Files | QDir::Drives | QDir::NoSymLinks | QDir::AllDirs | QDir::NoDotAndDotDot);
    dir.setSorting(QDir::Name | QDir::DirsFirst);
    const QFileInfoList entries = dir.entryInfoList();

    QFileIconProvider icons;
    icons.setOptions(QFileIconProvider::DontUseCustomDirectoryIcons);
    // The provider answers by type (folder, or the file's MIME type by its name): one look-up
    // per suffix keeps a large folder quick.
    QHash<QString, QIcon> iconBySuffix;
    QList<FileItem> items;
    items.reserve(entries.size());
    for (const QFileInfo &entry : entries) {
        QString path = entry.filePath();
        if (path.contains(QLatin1String("//")))
            path = collapseSlashes(path);
        FileItem item;
        // Folders share the key "/", which no suffix can contain, so they get one icon of their
        // own apart from the files.
        const QString key = entry.isDir() ? QStringLiteral("/") : entry.suffix();
        auto cached = iconBySuffix.find(key);
        if (cached == iconBySuffix.end())
            cached = iconBySuffix.insert(key, icons.icon(QFileInfo(path)));
        item.icon = cached.value();
        item.name = item.displayName = entry.fileName();
        item.passId = m_currentPlace;
        // A file's path is the folder it lies in. A folder's path is its own, relative to the
        // place, and has no leading slash when the current path is empty.
        if (entry.isFile())
            item.path = m_currentPath;
        else
            item.path
                = m_currentPath.isEmpty() ? entry.fileName() : m_currentPath + QLatin1Char('/') + entry.fileName();
        fillSizeAndTime(entry, item);
        item.isFile = entry.isFile();
        items.append(item);
    }
    showItems(items);
}

void KsFileDialog::showItems(const QList<FileItem> &items)
{
    // An empty listing shows the empty message and hands the empty list to storeItems instead of
    // setItems; the select-all box and the completer are left as they were.
    if (items.isEmpty()) {
        m_view->showMessage(true, tr("ID_RES_LISTNULL"), QPixmap());
        m_view->storeItems(items);
        return;
    }
    m_view->showMessage(false, QString(), QPixmap());
    m_view->setItems(items);
    // A new listing starts with select-all unchecked, and the view's completer model, if there is
    // one, feeds the file name box.
    m_pathBar->setSelectAllChecked(false);
    if (auto *model = m_view->completerModel())
        m_filter->setCompleterModel(model);
}
