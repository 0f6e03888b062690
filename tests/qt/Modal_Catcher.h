// Answers the program's modal dialogs from inside their own event loops: an
// application-wide filter sees a dialog shown and queues the test's action
// into the dialog's loop. A dialog nobody expected is cancelled and noted.
#ifndef TARVOSS_TESTS_QT_MODAL_CATCHER_H
#define TARVOSS_TESTS_QT_MODAL_CATCHER_H

#include <QObject>
#include <QStringList>
#include <deque>
#include <functional>

class QDialog;

class Modal_Catcher final : public QObject {
    Q_OBJECT
public:
    using Action = std::function<void(QDialog*)>;

    Modal_Catcher();
    ~Modal_Catcher() override;

    // The next dialog of that class (QFileDialog, QMessageBox) gets the action.
    void On_Next(const char* class_name, Action action);

    int shown = 0;
    QStringList unexpected;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Pending {
        const char* class_name;
        Action action;
    };
    std::deque<Pending> pending_;
};

#endif
