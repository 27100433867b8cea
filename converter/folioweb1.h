#pragma once

#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

namespace shp {
class Env;
}

class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace folioweb {

// The folioweb window, "SHP to HTML Konverter": a source help file, a
// target HTML file and a page title; "Konvertieren" (also Enter) converts.
// The three entries are read from the settings file when the window is
// first shown and written back after every conversion that ran to its end.
// Failures are shown in the standard error box; the fields stay as they are.
class TForm1 : public QWidget
{
    Q_OBJECT

public:
    enum class TMessageKind { Information, Error };
    enum class TFileRole { Source, Target };

    // The dialogs the window opens. A missing one shows nothing (and, for
    // the file chooser, chooses nothing).
    struct TDialogs
    {
        // Shows a message to the user.
        std::function<void(QWidget *parent, TMessageKind kind, const QString &text)> ShowMessage;
        // Asks for a file, preset with the field's text; nothing when
        // cancelled.
        std::function<std::optional<QString>(
            QWidget *parent, TFileRole role, const QString &preset)>
            ChooseFile;
    };

    // The standard message boxes and file dialogs.
    static TDialogs StandardDialogs();

    // settingsPath: the settings file (see DefaultSettingsPath). The settings,
    // the help file and the page are reached through env, which must outlive
    // the window.
    TForm1(const QString &settingsPath, shp::Env &env, TDialogs dialogs = StandardDialogs(),
        QWidget *parent = nullptr);

    void SetDialogs(TDialogs dialogs) { m_dialogs = std::move(dialogs); }

    // The user's settings file: the program file's name without its
    // extension followed by "INI" ("foliowebINI"), in the kit's folder of
    // settings (~/.config/marquill/, SettingsFile.h); one that an older
    // folioweb kept in ~/.config/folioweb/ is moved there once.
    static QString DefaultSettingsPath(shp::Env &env);

    // The controls, by what they do.
    QLineEdit *SourceEdit() const { return Edit1; }
    QLineEdit *TargetEdit() const { return Edit2; }
    QLineEdit *TitleEdit() const { return Edit3; }
    QToolButton *SourceBrowseButton() const { return SpeedButton1; }
    QToolButton *TargetBrowseButton() const { return SpeedButton2; }
    QPushButton *ConvertButton() const { return BitBtn1; }

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private slots:
    void FormShow();
    void SpeedButton1Click();
    void SpeedButton2Click();
    void BitBtn1Click();

private:
    void BuildControls();
    void ShowMessage(TMessageKind kind, const QString &text);
    std::optional<QString> ChooseFile(TFileRole role, const QString &preset);

    QLabel *Label1;
    QLineEdit *Edit1; // source help file
    QToolButton *SpeedButton1;
    QLabel *Label2;
    QLineEdit *Edit2; // target HTML file
    QToolButton *SpeedButton2;
    QPushButton *BitBtn1; // "Konvertieren"
    QLineEdit *Edit3; // page title
    QLabel *Label3;

    QString m_settingsPath;
    shp::Env &m_env;
    bool m_settingsRead = false; // FormShow ran once
    TDialogs m_dialogs;
};

} // namespace folioweb
