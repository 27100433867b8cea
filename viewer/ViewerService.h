#pragma once

#include <QDBusContext>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace shp {

class Env;
class TSyntaxHelpForm;
class TopicTable;

// The help viewers of one program on the user's session bus, so that the
// F1 key of an editor or IDE reaches the viewer of its help file: one
// window per help file (the same file by device and inode), in whichever
// program of the user shows it.
//
// Service org.marquill.Syntaxhilfe, object /Viewer, interface
// org.marquill.Syntaxhilfe.Viewer. Every program with viewers exports the
// object and queues for the service name; the first one owns it, the others
// take it over when it ends. ShowTopic and Find open a window for a help
// file no window shows yet (through the opener the program gives).
class TViewerService : public QObject, protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.marquill.Syntaxhilfe.Viewer")
    Q_CLASSINFO("D-Bus Introspection",
        "  <interface name=\"org.marquill.Syntaxhilfe.Viewer\">\n"
        "    <method name=\"ShowTopic\">\n"
        "      <arg name=\"helpFile\" type=\"s\" direction=\"in\"/>\n"
        "      <arg name=\"word\" type=\"s\" direction=\"in\"/>\n"
        "      <arg name=\"shown\" type=\"b\" direction=\"out\"/>\n"
        "    </method>\n"
        "    <method name=\"Find\">\n"
        "      <arg name=\"helpFile\" type=\"s\" direction=\"in\"/>\n"
        "      <arg name=\"words\" type=\"s\" direction=\"in\"/>\n"
        "    </method>\n"
        "    <property name=\"HelpFile\" type=\"s\" access=\"read\"/>\n"
        "    <property name=\"CurrentTopic\" type=\"s\" access=\"read\"/>\n"
        "    <property name=\"HelpFiles\" type=\"as\" access=\"read\"/>\n"
        "  </interface>\n")
    // The help file (absolute path) and the name of the topic on display of
    // the window that was last active; CurrentTopic is empty on the
    // not-found page.
    Q_PROPERTY(QString HelpFile READ HelpFile)
    Q_PROPERTY(QString CurrentTopic READ CurrentTopic)
    // The help files of all windows of this program, so that a caller finds
    // the program that shows its file.
    Q_PROPERTY(QStringList HelpFiles READ HelpFiles)

public:
    // Makes a new window for a help file (absolute path, bytes) that no
    // window shows yet, its topics loaded; throws UserError when the file
    // cannot be read. The window is added with AddViewer by the service.
    using TOpener = std::function<TSyntaxHelpForm *(const std::string &path)>;

    // Help files are read and compared through env, which must outlive the
    // service.
    TViewerService(Env &env, TOpener opener, QObject *parent = nullptr);
    ~TViewerService() override;
    TViewerService(const TViewerService &) = delete;
    TViewerService &operator=(const TViewerService &) = delete;

    // Adds a window. helpFile tells the file it shows now (an absolute
    // path, bytes; "" for none); refresh brings its Topics up to date
    // before a word is shown in it. Without refresh, the window's file is
    // fixed and its topics are read again when the file changed on disk
    // since it was loaded. The window is dropped when it is destroyed.
    void AddViewer(TSyntaxHelpForm *form, std::function<std::string()> helpFile,
        std::function<void()> refresh);
    void AddViewer(TSyntaxHelpForm *form, const std::string &loadedPath);

    // The window of that help file, nullptr when none shows it.
    TSyntaxHelpForm *ViewerOf(const std::string &path) const;

    // Exports the object on the session bus and queues for the service
    // name. Returns whether this program now owns the name; false also
    // without a session bus (nothing is said then).
    bool Register();

    QString HelpFile() const;
    QString CurrentTopic() const;
    QStringList HelpFiles() const;

public slots:
    // Shows word (UTF-8 on the bus; Windows-1252 in the viewer) in the
    // window of helpFile, opened when there is none yet, and brings the
    // window to the front. A word that names a topic shows it and returns
    // true; any other word opens the find bar with it and shows its first
    // result (or the not-found page) and returns false. An empty word
    // only brings the window to the front. Fails (an error reply on the
    // bus) for a help file that cannot be read and for a word longer than
    // kMaxWordBytes.
    Q_SCRIPTABLE bool ShowTopic(const QString &helpFile, const QString &word);
    // Opens the find bar of the window of helpFile with words and brings
    // the window to the front.
    Q_SCRIPTABLE void Find(const QString &helpFile, const QString &words);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct TEntry;
    // The window for path, opened when there is none (*opened says so);
    // nullptr after a failure, its message in *error.
    TEntry *EntryFor(const QString &helpFile, QString *error, bool *opened);
    bool Fail(const QString &name, const QString &message);
    const TEntry *LastActive() const;

    Env &m_env;
    TOpener m_opener;
    std::vector<std::unique_ptr<TEntry>> m_entries;
    QPointer<TSyntaxHelpForm> m_lastActive;
};

// The topics of a help file for a viewer; a FIFO or a device, which could
// block reading, is refused like a file that cannot be opened. Throws
// UserError.
TopicTable LoadHelpFile(const std::string &path, Env &env);

// The longest word the viewer takes from the command line or the bus.
inline constexpr std::size_t kMaxWordBytes = 4096;

// Shows word (Windows-1252 bytes) in form: the topic of that name when the
// form's topics hold it (returns true); else the find bar opens with the
// word and, once its search has ended, shows its first result, the
// not-found page until then and when nothing is found (returns false).
bool ShowWord(TSyntaxHelpForm &form, const std::string &word);

// What became of handing a word to a running viewer.
enum class THandOver {
    Shown, // a running viewer took it
    NoViewer, // no viewer is on the bus (or there is no bus)
    Failed, // a viewer is there but did not answer in time, or failed
};
// Asks the viewers on the session bus to show word (UTF-8) of the help file
// at path (absolute, bytes): the program whose window shows the file, else
// the owner of the service name. Gives up after timeoutMs in all; never
// says anything.
THandOver HandToRunningViewer(
    const std::string &path, const QString &word, Env &env, int timeoutMs = 2000);

} // namespace shp
