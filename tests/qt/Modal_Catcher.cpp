/*
 * Matches dialog windows, as they are shown, against the front of a queue of expected classes, so
 * expectations must be registered in the order the dialogs appear.
 */
#include "Modal_Catcher.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QPointer>

Modal_Catcher::Modal_Catcher() { qApp->installEventFilter(this); }

Modal_Catcher::~Modal_Catcher() { qApp->removeEventFilter(this); }

void Modal_Catcher::On_Next(const char* class_name, Action action) {
    pending_.push_back({class_name, std::move(action)});
}

bool Modal_Catcher::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::Show) return false;
    auto* dialog = qobject_cast<QDialog*>(watched);
    if (!dialog || !dialog->isWindow()) return false;
    ++shown;
    QPointer<QDialog> target(dialog);
    // With QFileDialog queued before QMessageBox, a message box shown first is rejected and both
    // entries stay.
    if (!pending_.empty() && dialog->inherits(pending_.front().class_name)) {
        Action action = std::move(pending_.front().action);
        pending_.pop_front();
        // The show event arrives before exec() enters its loop, so the action must be queued; the
        // QPointer skips a dialog destroyed meanwhile.
        QMetaObject::invokeMethod(
            this, [target, action] { if (target) action(target); }, Qt::QueuedConnection);
    } else {
        unexpected << QString::fromLatin1(dialog->metaObject()->className());
        QMetaObject::invokeMethod(
            this, [target] { if (target) target->reject(); }, Qt::QueuedConnection);
    }
    return false;
}
