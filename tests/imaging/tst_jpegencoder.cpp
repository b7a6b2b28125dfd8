#include "base/failure.h"
#include "imaging/jpegencoder.h"

#include "imagingtestutils.h"

#include <QTemporaryDir>
#include <QtTest>

class TestJpegEncoder : public QObject {
    Q_OBJECT
private slots:
    void placeholder() {}
};

QTEST_GUILESS_MAIN(TestJpegEncoder)
#include "tst_jpegencoder.moc"
