#include "app/logging.h"
#include "docs/logging.h"
#include "drop/logging.h"
#include "platform/logging.h"
#include "platform/x11/logging.h"
#include "ring/logging.h"
#include "ringview/logging.h"
#include "system/logging.h"
#include "triggers/logging.h"

#include "testrunner.h"

#include <QTest>

// Every folder's category is quiet unless the environment's rules turn it on; the test runner applies the
// same defaults as main() and sets no rules of its own.
class LoggingTest final : public QObject {
    Q_OBJECT
private slots:
    void categoriesAreOffByDefault()
    {
        if (!qEnvironmentVariableIsEmpty("QT_LOGGING_RULES"))
            QSKIP("logging rules come from the environment");
        const QLoggingCategory *categories[] = {&lcApp(), &lcDocs(), &lcDrop(), &lcPlatform(), &lcX11(),
                                                &lcRing(), &lcRingview(), &lcSystem(), &lcTriggers()};
        for (const QLoggingCategory *category : categories) {
            QVERIFY2(QByteArray(category->categoryName()).startsWith("ondrel."), category->categoryName());
            QVERIFY2(!category->isWarningEnabled(), category->categoryName());
            QVERIFY2(!category->isDebugEnabled(), category->categoryName());
        }
    }
};

ONDREL_TEST(LoggingTest)
#include "tst_logging.moc"
