/*
 * Builds the pool dialog's widgets and connects them to the core pool functions. The constructor
 * creates one combo box per pool property, stored in m_boxes at the index of the property's enum
 * value, plus the source edit, the file list, the two buttons and the status label. prepare must
 * run before the dialog is shown: it stores the inputs that showEvent passes on to FormActivate,
 * which restores the saved selections and lists the source files. Populate Pool reads values() and
 * closes the dialog only when populatePool succeeds, and done saves the settings whichever way the
 * dialog closes.
 */
#include "pools/ui/TfmBuildPool.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace tarvex {

namespace {

// Row caption for each property; the empty string is reached only for a value outside the listed
// enumerators.
const char* labelOf(PoolProperty property)
{
    switch (property) {
    case PoolProperty::Size: return "Pool size";
    case PoolProperty::Bandwidth: return "Bandwidth (Hz)";
    case PoolProperty::MinVolume: return "Minimum volume (%)";
    case PoolProperty::MaxVolume: return "Maximum volume (%)";
    case PoolProperty::MinSpeed: return "Minimum speed (WPM)";
    case PoolProperty::MaxSpeed: return "Maximum speed (WPM)";
    }
    return "";
}

// Passes the view's explicit length, so the text need not be null-terminated.
QString q(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

TfmBuildPool::TfmBuildPool(Prompter& prompter, Random& random, const Clock& clock, QWidget* parent)
    : QDialog(parent), m_prompter(prompter), m_random(random), m_clock(clock)
{
    setObjectName(QStringLiteral("fmBuildPool"));
    setWindowTitle(q(kPoolDialogDesignCaption));
    auto* layout = new QVBoxLayout(this);
    auto* intro = new QLabel(q(kPoolDialogIntro), this);
    intro->setWordWrap(true);
    layout->addWidget(intro);

    auto* form = new QFormLayout;
    for (PoolProperty property : kAllPoolProperties) {
        auto* box = new QComboBox(this);
        for (const auto& item : poolPropertyItems(property))
            box->addItem(QString::fromStdString(item));
        // Selects the item whose text equals the property's default; in a non-editable box a
        // default that matches no item leaves the selection unchanged.
        box->setCurrentText(q(poolPropertyDefault(property)));
        box->setObjectName(QString::fromUtf8(poolPropertyKey(property).data()));
        auto* label = new QLabel(QString::fromUtf8(labelOf(property)), this);
        label->setToolTip(q(poolPropertyHint(property)));
        box->setToolTip(q(poolPropertyHint(property)));
        form->addRow(label, box);
        // propertyBox reads this array by the same enum index, so each box must sit at the slot of
        // its own property.
        m_boxes[static_cast<std::size_t>(property)] = box;
    }
    m_source = new QLineEdit(this);
    m_source->setObjectName(QStringLiteral("cbSource"));
    form->addRow(QStringLiteral("Source file"), m_source);
    layout->addLayout(form);

    m_files = new QListWidget(this);
    m_files->setObjectName(QStringLiteral("lbFiles"));
    layout->addWidget(m_files, 1);

    auto* buttons = new QHBoxLayout;
    m_populate = new QPushButton(QStringLiteral("Populate Pool"), this);
    m_cancel = new QPushButton(QStringLiteral("Cancel"), this);
    buttons->addStretch();
    buttons->addWidget(m_populate);
    buttons->addWidget(m_cancel);
    layout->addLayout(buttons);
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("sbarNote"));
    layout->addWidget(m_status);

    connect(m_populate, &QPushButton::clicked, this, [this] { bnPopulateClick(); });
    // reject ends in done, so Cancel saves the settings too.
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_files, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) { lbFilesDblClick(item); });
    resize(520, 520);
}

// Only stores the inputs and sets the caption and source text; the selections and the file list
// are filled when the dialog is shown, so this must be called before show.
void TfmBuildPool::prepare(const Inputs& inputs)
{
    m_inputs = inputs;
    setWindowTitle(QString::fromStdString(poolDialogCaption(inputs.contest)));
    m_source->setText(QString::fromStdString(inputs.defaultSource.string()));
}

// Runs on every show, so reopening the dialog reloads the saved selections and rescans the folder.
void TfmBuildPool::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormActivate();
}

void TfmBuildPool::FormActivate()
{
    // When the config gives saved selections, each box selects its saved text; findText returns -1
    // for a value not in the list, and setCurrentIndex(-1) then leaves that box with no selection.
    if (const auto selections = poolSelectionsFromConfig(m_inputs.configFile)) {
        for (PoolProperty property : kAllPoolProperties) {
            QComboBox* box = propertyBox(property);
            box->setCurrentIndex(box->findText(QString::fromStdString((*selections)[static_cast<std::size_t>(property)])));
        }
    }
    m_status->setText(QString::fromStdString(recommendedSourceLine(m_inputs.contest)));
    // Cleared before refilling so that repeated shows do not duplicate the entries.
    m_files->clear();
    if (const auto files = listSourceFiles(m_inputs.callHistoriesFolder)) {
        for (const auto& file : *files)
            m_files->addItem(QString::fromStdString(file.string()));
    } else {
        // When the folder cannot be listed, an error prompt is shown and the list stays empty.
        m_prompter.ask(PromptKind::Error, std::string(kSourceFolderError), PromptButtons::Ok);
    }
}

// Collects the source text and the current text of every property box, keyed by property.
PoolDialogValues TfmBuildPool::values() const
{
    PoolDialogValues values;
    values.source = m_source->text().toStdString();
    for (PoolProperty property : kAllPoolProperties)
        values[property] = propertyBox(property)->currentText().toStdString();
    return values;
}

void TfmBuildPool::bnPopulateClick()
{
    // Only the pool file, the powers file and the sections go to the build; the other inputs are
    // used by the dialog itself.
    const PoolBuildInputs inputs{m_inputs.poolFile, m_inputs.powersFile, m_inputs.sections};
    // The dialog closes only on success; on failure it stays open so the operator can change the
    // values.
    if (populatePool(toNumber(m_inputs.contest), values(), inputs, m_prompter, m_random, m_clock))
        accept();
}

// Double-clicking a listed file copies its path text into the source box.
void TfmBuildPool::lbFilesDblClick(QListWidgetItem* item)
{
    m_source->setText(item->text());
}

void TfmBuildPool::done(int result)
{
    // Every way out saves the settings, Cancel and Esc included.
    std::string error;
    // A failed save is reported, but the dialog still closes with the original result.
    if (!savePoolSettings(m_inputs.configFile, values(), &error))
        m_prompter.error(error);
    QDialog::done(result);
}

}  // namespace tarvex
