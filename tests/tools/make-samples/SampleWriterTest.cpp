// The sample maker writes the same bytes on every run, and the samples committed in qml/demo/
// are what it writes now.
#include "tools/make-samples/SampleWriter.h"

#include "app/generation/GenerationTestSupport.h"
#include "app/runtime/Application.h"
#include "tools/make-samples/Samples.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Small, with texts in two fonts and a barcode.
const QString sampleName = QStringLiteral("Gift Card");
const QSize previewSize(600, 400); // as make-samples writes the previews

samples::Sample sampleNamed(const QString& name)
{
    for (samples::Sample& sample : samples::allSamples()) {
        if (sample.name == name)
            return sample;
    }
    throw std::runtime_error("no sample named " + name.toStdString());
}

QByteArray bytesOf(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        ADD_FAILURE() << "can not read " << path.toStdString();
    return file.readAll();
}

class SampleWriter : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        generationtest::startServices();
        registerApplicationFonts();
    }

    // The project and preview of `sampleName`, written into a folder of their own.
    samples::Written write()
    {
        folders.push_back(std::make_unique<QTemporaryDir>());
        EXPECT_TRUE(folders.back()->isValid());
        return samples::writeSample(sampleNamed(sampleName), folders.back()->path(), previewSize);
    }

    std::vector<std::unique_ptr<QTemporaryDir>> folders;
};

TEST_F(SampleWriter, TwoRunsWriteTheSameBytes)
{
    const samples::Written first = write();
    const samples::Written second = write();
    EXPECT_EQ(bytesOf(first.project), bytesOf(second.project));
    EXPECT_EQ(bytesOf(first.preview), bytesOf(second.preview));
    EXPECT_GT(bytesOf(first.project).size(), 1000);
}

TEST_F(SampleWriter, ARemadeSampleIsTheCommittedOne)
{
    const samples::Written made = write();
    const QDir committed(QStringLiteral(STUBCRAFT_DEMO_DIR));
    for (const QString& path : {made.project, made.preview}) {
        const QString name = QFileInfo(path).fileName();
        SCOPED_TRACE(name.toStdString());
        const QByteArray expected = bytesOf(committed.filePath(name));
        ASSERT_FALSE(expected.isEmpty());
        // Equal bytes, without printing them when they differ.
        EXPECT_TRUE(bytesOf(path) == expected)
            << "qml/demo/" << name.toStdString()
            << " is not what the sample maker writes now; remake the samples with "
               "tools/make-samples/make-samples.sh and commit them";
    }
}

} // namespace
