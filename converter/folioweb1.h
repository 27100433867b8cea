#pragma once

#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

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
    enum class MessageKind { Information, Error };
    // Shows a message to the user (the standard boxes by default).
    using MessageFunction
        = std::function<void(QWidget *parent, MessageKind kind, const QString &text)>;

    enum class FileRole { Source, Target };
    // Asks for a file, preset with the field's text; nothing when cancelled
    // (the file dialogs by default).
    using FileChooser = std::function<std::optional<QString>(
        QWidget *parent, FileRole role, const QString &preset)>;

    // settingsPath: the settings file (see DefaultSettingsPath).
    explicit TForm1(const QString &settingsPath, QWidget *parent = nullptr);

    void setMessageFunction(MessageFunction show) { m_showMessage = std::move(show); }
    void setFileChooser(FileChooser choose) { m_chooseFile = std::move(choose); }

    // The user's settings file: the program file's name without its
    // extension followed by "INI" ("foliowebINI"), in the user's
    // configuration folder for the application (~/.config/folioweb/).
    static QString DefaultSettingsPath();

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
    void ShowMessage(MessageKind kind, const QString &text);
    std::optional<QString> ChooseFile(FileRole role, const QString &preset);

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
    bool m_settingsRead = false; // FormShow ran once
    MessageFunction m_showMessage;
    FileChooser m_chooseFile;
};

} // namespace folioweb
