/*
 * Puts a program's help windows on the session bus and, on the calling side, hands a word to a
 * viewer that already runs. A call to ShowTopic or Find goes through EntryFor, which finds the
 * window by its file or opens one through the opener; then the topics are refreshed, the window
 * comes to the front, and the word is shown or put in the find bar. The entries are shared by
 * these calls and the bus properties. Both the activation event filter and the bus calls record
 * which window was last active.
 */
#include "ViewerService.h"

#include "Cp1252.h"
#include "FindBar.h"
#include "QtText.h"
#include "SameFile.h"
#include "SyntaxHelpUnit.h"
#include "TopicLookup.h"
#include "TopicTable.h"
#include "UserError.h"

#include <QAction>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDBusVariant>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <algorithm>

namespace shp {

namespace {

const QString kService = QStringLiteral("org.marquill.Syntaxhilfe");
const QString kPath = QStringLiteral("/Viewer");
// Must match the interface name in the header's Q_CLASSINFO, because HandToRunningViewer addresses
// the exported object by it.
const QString kInterface = QStringLiteral("org.marquill.Syntaxhilfe.Viewer");

// What tells whether a file changed on disk since it was read.
struct TFileStamp
{
    std::uint64_t Device = 0;
    std::uint64_t Inode = 0;
    // A file that is missing or cannot be examined keeps these defaults; the size of -1 sets its
    // stamp apart from that of an existing file, even an empty one.
    std::int64_t Size = -1;
    std::int64_t ModifiedNs = -1;

    static TFileStamp Of(const std::string &path, Env &env)
    {
        TFileStamp stamp;
        FileInfo info;
        if (env.Stat(path, &info) == 0 && info.kind != FileKind::Missing) {
            stamp.Device = info.device;
            stamp.Inode = info.inode;
            stamp.Size = static_cast<std::int64_t>(info.size);
            // Seconds and nanoseconds become one number: 5 s and 20 ns give 5000000020, so two
            // changes within one second can still be told apart.
            stamp.ModifiedNs = info.modified * 1000000000 + info.modifiedNanos;
        }
        return stamp;
    }
    bool operator==(const TFileStamp &o) const
    {
        return Device == o.Device && Inode == o.Inode && Size == o.Size
            && ModifiedNs == o.ModifiedNs;
    }
};

std::string AbsolutePath(const QString &helpFile)
{
    // A relative name is resolved against this process's working directory. Symbolic links stay in
    // the path; ViewerOf leaves the comparison of files to IsSameFile.
    return QFile::encodeName(QFileInfo(helpFile).absoluteFilePath()).toStdString();
}

// The name of the topic on display; empty on the not-found page.
QString TopicOnDisplay(const TSyntaxHelpForm &form)
{
    // The test for an empty history has to come first, as back() below needs an entry.
    if (form.History().empty() || form.Engine().TopicText() == kNotFoundPage)
        return {};
    return FromCp1252(form.History().back());
}

void BringToFront(TSyntaxHelpForm &form)
{
    // Only the minimized flag is cleared, so a maximized window stays maximized.
    form.setWindowState(form.windowState() & ~Qt::WindowMinimized);
    form.show();
    form.raise();
    form.activateWindow(); // on X11 through _NET_ACTIVE_WINDOW
}

// Waits for the search of the find bar for words and then shows its first
// result; gives up when the reader types other words first. A child of the
// viewer: a later word replaces it.
class TFirstResult : public QObject
{
public:
    TFirstResult(TSyntaxHelpForm &form, QString words)
        : QObject(&form)
        , m_form(form)
        , m_words(std::move(words))
    {
        // ShowWord finds an earlier waiting object by this name in order to delete it.
        setObjectName(Name());
        TFindBar *bar = m_form.FindBar();
        // Queued: the bar takes in the results after it said the search ended.
        connect(
            bar, &TFindBar::searchEnded, this, &TFirstResult::SearchEnded, Qt::QueuedConnection);
        connect(bar, &TFindBar::wordsChanged, this, [this] {
            if (!StillAsked())
                deleteLater();
        });
    }

    static QString Name() { return QStringLiteral("FirstResult"); }

    void SearchEnded()
    {
        TFindBar *bar = m_form.FindBar();
        // ShowWord may call this directly while a queued call is still on its way, and deleteLater
        // takes effect only back in the event loop. The flag keeps such a late call from choosing
        // a result a second time.
        if (m_done)
            return;
        if (!StillAsked()) {
            deleteLater();
            return;
        }
        if (bar->Searching())
            return; // an earlier search ended; the one for the words runs on
        // Set before the signal goes out, so that a slot leading back here finds the work done.
        m_done = true;
        if (!bar->Results().empty())
            emit bar->topicChosen(0); // as Enter on the first row
        deleteLater();
    }

private:
    bool StillAsked() const { return m_form.FindBar()->Edit()->text() == m_words; }

    TSyntaxHelpForm &m_form;
    QString m_words;
    bool m_done = false; // the result is shown (or there was none)
};

} // namespace

TopicTable LoadHelpFile(const std::string &path, Env &env)
{
    FileInfo info; // a FIFO would block reading
    if (env.Stat(path, &info) == 0 && info.kind != FileKind::Regular
        && info.kind != FileKind::Missing)
        throw UserError(MessageWith(Msg::CannotOpen, path));
    // A missing path or a failed Stat gets this far too, so LoadFile decides how those end.
    TopicTable table;
    table.LoadFile(path, env);
    return table;
}

bool ShowWord(TSyntaxHelpForm &form, const std::string &word)
{
    // Settled before anything is shown; a negative line means that no topic has this name.
    const bool found = ShownLineOf(form.Topics, word) >= 0;
    form.ShowTopic(word); // the topic, or the not-found page until a result is there
    if (found)
        return true;
    // A word asked before whose search has not ended is given up.
    for (QObject *earlier :
        form.findChildren<QObject *>(TFirstResult::Name(), Qt::FindDirectChildrenOnly))
        delete earlier;
    form.FindItem()->trigger();
    TFindBar *bar = form.FindBar();
    const QString words = FromCp1252(word);
    // Created before setText, so that its connections exist when the search for the words starts.
    // The bar may still hold other text at this point, which does no harm because StillAsked is
    // tested only when a signal or the call below arrives.
    auto *waiting = new TFirstResult(form, words);
    bar->Edit()->setText(words); // searches when the words are new
    // When setText leaves the text as it was, QLineEdit signals no change, and a search that is
    // already over will not end again; without this call the object would wait on.
    if (!bar->Searching())
        waiting->SearchEnded(); // the results for the words are there already
    return false;
}

// --- the service -------------------------------------------------------------

struct TViewerService::TEntry
{
    // Null once the window is gone, which is how the destroyed handler in AddViewer picks the
    // entry to remove.
    QPointer<TSyntaxHelpForm> Form;
    // Asked again at each lookup, since a window added with its own function may switch files.
    std::function<std::string()> HelpFile;
    // May be empty; ShowTopic and Find test it before calling.
    std::function<void()> Refresh;
};

TViewerService::TViewerService(Env &env, TOpener opener, QObject *parent)
    : QObject(parent)
    , m_env(env)
    , m_opener(std::move(opener))
{
}

// Defaulted here and not in the header, because destroying the unique_ptr entries needs the
// complete TEntry.
TViewerService::~TViewerService() = default;

void TViewerService::AddViewer(
    TSyntaxHelpForm *form, std::function<std::string()> helpFile, std::function<void()> refresh)
{
    auto entry = std::make_unique<TEntry>();
    entry->Form = form;
    entry->HelpFile = std::move(helpFile);
    entry->Refresh = std::move(refresh);
    m_entries.push_back(std::move(entry));
    form->installEventFilter(this);
    // Qt clears QPointers before it emits destroyed, so the entry of the dying window already has
    // a null Form when this runs. With the service as context, the connection ends when the
    // service does.
    connect(form, &QObject::destroyed, this, [this] {
        m_entries.erase(std::remove_if(m_entries.begin(), m_entries.end(),
                            [](const auto &e) { return e->Form.isNull(); }),
            m_entries.end());
    });
}

void TViewerService::AddViewer(TSyntaxHelpForm *form, const std::string &loadedPath)
{
    // Shared because std::function copies its target: copies of the refresh function must all see
    // the same updated stamp.
    auto stamp = std::make_shared<TFileStamp>(TFileStamp::Of(loadedPath, m_env));
    QPointer<TSyntaxHelpForm> guarded(form);
    AddViewer(
        form, [loadedPath] { return loadedPath; },
        [guarded, loadedPath, stamp, env = &m_env] {
            // Changed on disk since it was read: read again, as the
            // manager's preview would show the file now. A file that cannot
            // be read now leaves the topics as they were.
            const TFileStamp now = TFileStamp::Of(loadedPath, *env);
            if (!guarded || now == *stamp)
                return;
            // Loaded into a separate table, so that a failure halfway leaves the window's topics
            // untouched. The stamp then stays old as well, and the next refresh tries again.
            TopicTable table;
            try {
                table.LoadFile(loadedPath, *env);
            } catch (const UserError &) {
                return;
            }
            guarded->Topics.CopyFrom(table);
            *stamp = now;
        });
}

TSyntaxHelpForm *TViewerService::ViewerOf(const std::string &path) const
{
    for (const auto &entry : m_entries) {
        if (!entry->Form)
            continue;
        const std::string shown = entry->HelpFile();
        // An empty name stands for a window without a file and must not match. The first matching
        // entry wins.
        if (!shown.empty() && IsSameFile(shown, path, m_env))
            return entry->Form;
    }
    return nullptr;
}

bool TViewerService::Register()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return false;
    // The object is exported before the name is requested, so that a caller who finds this program
    // in the queue also finds the object.
    if (!bus.registerObject(kPath, this,
            QDBusConnection::ExportScriptableSlots | QDBusConnection::ExportScriptableProperties))
        return false;
    const QDBusReply<QDBusConnectionInterface::RegisterServiceReply> reply
        = bus.interface()->registerService(kService, QDBusConnectionInterface::QueueService,
            QDBusConnectionInterface::DontAllowReplacement);
    // While another program owns the name the reply is ServiceQueued, which gives false here. The
    // object stays exported and the program stays in the queue, where HandToRunningViewer can
    // still ask it for its files.
    return reply.isValid() && reply.value() == QDBusConnectionInterface::ServiceRegistered;
}

// With windows A, B and C added in that order and B last active, this returns B. Once B is
// destroyed, m_lastActive is null and matches no live window, so the loop runs to its end and
// returns C, the one added last. The result is null when no window is left.
const TViewerService::TEntry *TViewerService::LastActive() const
{
    const TEntry *last = nullptr;
    for (const auto &entry : m_entries) {
        if (!entry->Form)
            continue;
        if (entry->Form == m_lastActive)
            return entry.get();
        last = entry.get();
    }
    return last;
}

QString TViewerService::HelpFile() const
{
    const TEntry *entry = LastActive();
    return entry ? QFile::decodeName(QByteArray::fromStdString(entry->HelpFile())) : QString();
}

QString TViewerService::CurrentTopic() const
{
    const TEntry *entry = LastActive();
    return entry ? TopicOnDisplay(*entry->Form) : QString();
}

QStringList TViewerService::HelpFiles() const
{
    QStringList files;
    for (const auto &entry : m_entries) {
        const std::string path = entry->Form ? entry->HelpFile() : std::string();
        if (!path.empty())
            files << QFile::decodeName(QByteArray::fromStdString(path));
    }
    return files;
}

bool TViewerService::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::WindowActivate)
        if (auto *form = qobject_cast<TSyntaxHelpForm *>(watched))
            m_lastActive = form;
    // The activation is only noted, not consumed: the base filter returns false, so the window
    // still receives the event.
    return QObject::eventFilter(watched, event);
}

bool TViewerService::Fail(const QString &name, const QString &message)
{
    // When a slot is called from within the program there is no bus message to answer, and only
    // the return value tells of the failure. On the bus, the error reply takes the place of the
    // slot's normal reply.
    if (calledFromDBus())
        sendErrorReply(name, message);
    return false;
}

TViewerService::TEntry *TViewerService::EntryFor(
    const QString &helpFile, QString *error, bool *opened)
{
    *opened = false;
    const std::string path = AbsolutePath(helpFile);
    TSyntaxHelpForm *form = ViewerOf(path);
    if (!form) {
        try {
            // A program without an opener ends up in the same CannotOpen error as an opener that
            // returns null.
            form = m_opener ? m_opener(path) : nullptr;
        } catch (const UserError &e) {
            *error = QString::fromStdString(e.what());
            return nullptr;
        }
        if (!form) {
            *error = QString::fromStdString(MessageWith(Msg::CannotOpen, path));
            return nullptr;
        }
        AddViewer(form, path);
        *opened = true;
    }
    // ViewerOf and the opener give only the form, so its entry is looked up here. The pointer
    // stays valid when m_entries grows, because the vector holds unique_ptrs, but not once the
    // window is destroyed.
    for (const auto &entry : m_entries)
        if (entry->Form == form)
            return entry.get();
    return nullptr;
}

bool TViewerService::ShowTopic(const QString &helpFile, const QString &word)
{
    const QByteArray utf8 = word.toUtf8();
    // The limit counts UTF-8 bytes, not characters: 2048 times "ä" makes exactly 4096 bytes and
    // passes, one more is refused.
    if (static_cast<std::size_t>(utf8.size()) > kMaxWordBytes)
        return Fail(QStringLiteral("org.freedesktop.DBus.Error.InvalidArgs"),
            QStringLiteral("Das Wort ist länger als %1 Bytes").arg(kMaxWordBytes));
    QString error;
    bool opened = false;
    TEntry *entry = EntryFor(helpFile, &error, &opened);
    if (!entry)
        return Fail(QStringLiteral("org.marquill.Syntaxhilfe.Error.CannotOpen"), error);
    TSyntaxHelpForm &form = *entry->Form;
    // Has to happen before ShowWord, which looks the word up in the form's topics.
    if (entry->Refresh)
        entry->Refresh();
    BringToFront(form);
    // Set here as well as in eventFilter, because the activation event may come later, or not at
    // all if the window manager withholds the focus.
    m_lastActive = &form;
    if (word.isEmpty()) {
        if (opened)
            form.ShowTopic("CONTENTS"); // as a viewer started on the file
        // Without a word the result tells whether a topic is on display, so it is false on the
        // not-found page.
        return !TopicOnDisplay(form).isEmpty();
    }
    return ShowWord(form, Cp1252::FromUtf8(utf8.toStdString()));
}

void TViewerService::Find(const QString &helpFile, const QString &words)
{
    if (static_cast<std::size_t>(words.toUtf8().size()) > kMaxWordBytes) {
        Fail(QStringLiteral("org.freedesktop.DBus.Error.InvalidArgs"),
            QStringLiteral("Die Wörter sind länger als %1 Bytes").arg(kMaxWordBytes));
        return;
    }
    QString error;
    bool opened = false;
    TEntry *entry = EntryFor(helpFile, &error, &opened);
    if (!entry) {
        Fail(QStringLiteral("org.marquill.Syntaxhilfe.Error.CannotOpen"), error);
        return;
    }
    TSyntaxHelpForm &form = *entry->Form;
    if (entry->Refresh)
        entry->Refresh();
    BringToFront(form);
    m_lastActive = &form;
    if (opened)
        form.ShowTopic("CONTENTS");
    // Unlike ShowWord, this sets up no TFirstResult: the reader picks from the results in the bar.
    form.FindItem()->trigger();
    form.FindBar()->Edit()->setText(words);
}

// --- the caller --------------------------------------------------------------

THandOver HandToRunningViewer(const std::string &path, const QString &word, Env &env, int timeoutMs)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return THandOver::NoViewer;
    QElapsedTimer clock;
    clock.start();
    // One clock covers all the calls, and each gets what is left: after 1500 of 2000 ms the next
    // may wait 500 ms. The minimum of 1 matters because QtDBus takes -1 as its default timeout.
    const auto left = [&] { return int(std::max<qint64>(1, timeoutMs - clock.elapsed())); };

    // The queue lists the owner first and then the programs waiting for the name, so viewers that
    // do not own it are found too.
    QDBusMessage ask = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"),
        QStringLiteral("/org/freedesktop/DBus"), QStringLiteral("org.freedesktop.DBus"),
        QStringLiteral("ListQueuedOwners"));
    ask << kService;
    const QDBusMessage owners = bus.call(ask, QDBus::Block, left());
    if (owners.type() != QDBusMessage::ReplyMessage)
        return THandOver::NoViewer; // nobody has the name
    QStringList names = owners.arguments().value(0).toStringList();
    // Otherwise a program that has already registered could choose itself as the target.
    names.removeAll(bus.baseService()); // this program, queued itself
    if (names.isEmpty())
        return THandOver::NoViewer;

    // The program whose window shows the file, else the owner of the name
    // (the first in the queue), which opens a window for it.
    QString target = names.front();
    // A single candidate is the target whatever it shows, so the query is skipped.
    if (names.size() > 1) {
        for (const QString &name : names) {
            QDBusMessage get = QDBusMessage::createMethodCall(name, kPath,
                QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
            get << kInterface << QStringLiteral("HelpFiles");
            const QDBusMessage files = bus.call(get, QDBus::Block, left());
            // Tested after each query, as one slow program can use up the whole time. A query that
            // fails sooner yields an empty list below, and the next program is asked.
            if (clock.elapsed() >= timeoutMs)
                return THandOver::Failed;
            // Properties.Get wraps its value in a D-Bus variant, hence the step through
            // QDBusVariant.
            const QStringList shown
                = files.arguments().value(0).value<QDBusVariant>().variant().toStringList();
            const bool holds = std::any_of(shown.begin(), shown.end(), [&](const QString &file) {
                return IsSameFile(QFile::encodeName(file).toStdString(), path, env);
            });
            if (holds) {
                target = name;
                break;
            }
        }
    }
    QDBusMessage show
        = QDBusMessage::createMethodCall(target, kPath, kInterface, QStringLiteral("ShowTopic"));
    // The path must be absolute, because the receiving program would resolve a relative one
    // against its own working directory.
    show << QFile::decodeName(QByteArray::fromStdString(path)) << word;
    const QDBusMessage reply = bus.call(show, QDBus::Block, left());
    // A normal reply counts as Shown even when ShowTopic returned false and only opened the find
    // bar; an error reply or a timeout counts as Failed.
    return reply.type() == QDBusMessage::ReplyMessage ? THandOver::Shown : THandOver::Failed;
}

} // namespace shp
