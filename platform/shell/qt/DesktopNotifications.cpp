/*
 * Sends notices to the notification server over the session bus, as asynchronous calls except in
 * ShowNow, which blocks. Each notice first needs to know whether the server reads markup; that
 * answer is asked for once, kept, and decides how NotifyCall writes the body. Replace has at most
 * one notice in flight: a later notice or a Close is noted in the members and carried out when the
 * answer brings the id. No lock guards this state, so the calls belong on the thread that runs the
 * object's event loop.
 */
#include "platform/shell/qt/DesktopNotifications.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusReply>
#include <QGuiApplication>
#include <QVariantMap>

#include <utility>

namespace pistevo::shell {

namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
// A server that does not answer within this is taken to have failed; the
// applet's event loop never waits on it (but for a process about to end).
constexpr int kCallTimeoutMs = 3000;

QDBusMessage MethodCall(const QString& method)
{
    // The interface has the same name as the service, so kService stands for both.
    return QDBusMessage::createMethodCall(kService, kPath, kService, method);
}

// A server with "body-markup" reads the body as markup: the applet's texts
// (file names among them) are then escaped so that they show as written.
bool ReadsMarkup(const QStringList& capabilities)
{
    return capabilities.contains(QStringLiteral("body-markup"));
}

// The "image-data" hint: (width, height, rowstride, has alpha, bits per
// sample, channels, RGBA bytes), colours not premultiplied.
QVariant ImageHint(const QImage& image)
{
    // The conversion fixes the byte order and undoes premultiplied alpha, whatever the source
    // format. A 32 by 32 image then has a stride of 128 and 4096 bytes of data, which the
    // QByteArray copies.
    const QImage rgba = image.convertToFormat(QImage::Format_RGBA8888);
    QDBusArgument argument;
    argument.beginStructure();
    argument << rgba.width() << rgba.height() << static_cast<int>(rgba.bytesPerLine()) << true << 8 << 4
             << QByteArray(reinterpret_cast<const char*>(rgba.constBits()), rgba.sizeInBytes());
    argument.endStructure();
    return QVariant::fromValue(argument);
}

QDBusMessage NotifyCall(const DesktopNotifications::Notice& notice, uint replaces, bool markup)
{
    QVariantMap hints;
    // The cast matters: the hint must travel as a D-Bus byte, and an int would go out as another
    // type.
    hints.insert(QStringLiteral("urgency"), QVariant::fromValue(static_cast<uchar>(notice.urgency)));
    if (!notice.image.isNull()) {
        hints.insert(QStringLiteral("image-data"), ImageHint(notice.image));
    }
    if (!QGuiApplication::desktopFileName().isEmpty()) {
        hints.insert(QStringLiteral("desktop-entry"), QGuiApplication::desktopFileName());
    }
    QDBusMessage call = MethodCall(QStringLiteral("Notify"));
    call << QGuiApplication::applicationDisplayName() << replaces << QString() << notice.summary
         << (markup ? notice.body.toHtmlEscaped() : notice.body) << QStringList() << hints << notice.timeoutMs;
    return call;
}

}  // namespace

bool DesktopNotifications::Available()
{
    QDBusConnectionInterface* bus = QDBusConnection::sessionBus().interface();
    if (bus == nullptr) {
        return false;
    }
    if (bus->isServiceRegistered(kService)) {
        return true;
    }
    // A server that is not running still counts if the bus can start it, which the first call to
    // it does.
    const QDBusReply<QStringList> startable = bus->activatableServiceNames();
    return startable.isValid() && startable.value().contains(kService);
}

void DesktopNotifications::WithMarkup(std::function<void(bool)> send)
{
    if (markup) {
        send(*markup);
        return;
    }
    // Calls made before the first answer each send their own query. The watcher is a child of this
    // object, so if the object goes first, `send` never runs.
    auto* watcher = new QDBusPendingCallWatcher(
        QDBusConnection::sessionBus().asyncCall(MethodCall(QStringLiteral("GetCapabilities")), kCallTimeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, send = std::move(send)](QDBusPendingCallWatcher* answered) {
                const QDBusPendingReply<QStringList> capabilities = *answered;
                answered->deleteLater();
                if (capabilities.isValid()) {
                    markup = ReadsMarkup(capabilities.value());
                }
                send(markup.value_or(false));
            });
}

// Of several notices that arrive during one call only the last survives. With A in flight, B and
// then C are stored in `next`, C over B; when A's answer brings id 7, C goes out replacing 7 and B
// is never sent.
void DesktopNotifications::Replace(const Notice& notice)
{
    // A newer notice overrides a Close still waiting for the answer: it will take the old one's
    // place instead.
    closeWhenAnswered = false;
    if (awaitingAnswer) {
        next = notice;
        return;
    }
    // Set before WithMarkup, which may run the lambda at once, and so covering the wait for the
    // capabilities too.
    awaitingAnswer = true;
    WithMarkup([this, notice](bool readsMarkup) {
        auto* watcher = new QDBusPendingCallWatcher(
            QDBusConnection::sessionBus().asyncCall(NotifyCall(notice, shownId, readsMarkup), kCallTimeoutMs), this);
        connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* answered) {
            const QDBusPendingReply<uint> reply = *answered;
            // After a failed call the earlier id is kept, and whatever waits is still carried out.
            if (reply.isValid()) {
                shownId = reply.value();
            }
            answered->deleteLater();
            // Cleared before Close or Replace is called below; otherwise they would only put
            // themselves off again.
            awaitingAnswer = false;
            if (std::exchange(closeWhenAnswered, false)) {
                Close();
            } else if (next) {
                const Notice waiting = std::move(*next);
                // Emptied before the notice is sent, or the next answer would send it once more.
                next.reset();
                Replace(waiting);
            }
        });
    });
}

void DesktopNotifications::Close()
{
    next.reset();
    if (awaitingAnswer) {
        closeWhenAnswered = true;
        return;
    }
    if (shownId != 0) {
        QDBusMessage call = MethodCall(QStringLiteral("CloseNotification"));
        // The id is zeroed as it is sent, so a second Close does nothing and the next Replace
        // opens a new notice.
        call << std::exchange(shownId, 0u);
        QDBusConnection::sessionBus().asyncCall(call, kCallTimeoutMs);
    }
}

// The id in the answer is not kept, so neither Close nor Replace can reach this notice later.
void DesktopNotifications::Show(const Notice& notice)
{
    WithMarkup([notice](bool readsMarkup) {
        QDBusConnection::sessionBus().asyncCall(NotifyCall(notice, 0, readsMarkup), kCallTimeoutMs);
    });
}

bool DesktopNotifications::ShowNow(const Notice& notice)
{
    // Both calls block, as a process about to end may not return to its event loop. If the markup
    // is still unknown, the wait can reach twice 3000 ms, 6 seconds.
    if (!markup) {
        const QDBusReply<QStringList> capabilities = QDBusConnection::sessionBus().call(
            MethodCall(QStringLiteral("GetCapabilities")), QDBus::Block, kCallTimeoutMs);
        if (capabilities.isValid()) {
            markup = ReadsMarkup(capabilities.value());
        }
    }
    const QDBusMessage reply =
        QDBusConnection::sessionBus().call(NotifyCall(notice, 0, markup.value_or(false)), QDBus::Block, kCallTimeoutMs);
    // A timeout or an error from the bus arrives as an error message, which gives false.
    return reply.type() == QDBusMessage::ReplyMessage;
}

}  // namespace pistevo::shell
