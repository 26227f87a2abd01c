/*
 * A fixed 700 by 376 dialog that asks whether the user's waybills print the holder in double
 * height. It shows two pictures from the Qt resources and the buttons No and Sí. No ends exec with
 * Rejected and Sí with Accepted. Escape and the close box are turned aside until one of the two is
 * pressed, so a Rejected result stands for the answer No rather than a dismissal.
 */
#include "masterdata/UTipoCP.h"

#include "app/UAccion.h"
#include "data/Prompts.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

TFTipoCP::TFTipoCP(Prompts& prompts, QWidget* padre)
    : QDialog(padre, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      prompts_(prompts)
{
    setWindowTitle(QStringLiteral("Tipo de Carta de Porte"));
    setFixedSize(700, 376);

    auto* pregunta = new QLabel(QStringLiteral("¿Sus cartas de porte tienen el titular de doble altura?"));
    QFont grande = pregunta->font();
    grande.setPointSize(14);
    grande.setBold(true);
    pregunta->setFont(grande);
    pregunta->setAlignment(Qt::AlignCenter);

    auto* explicacion = new QLabel(
        QStringLiteral("Cuando la Razón Social del Titular de las Cartas de Porte es muy larga los PDF vienen con ese "
                       "espacio en doble altura.\nConteste Sí cuando se aplica a su caso."));
    explicacion->setAlignment(Qt::AlignCenter);
    explicacion->setWordWrap(true);

    auto* imagenNormal = new QLabel;
    imagenNormal->setPixmap(QPixmap(QStringLiteral(":/images/titular_normal.png")));
    imagenNormal->setAlignment(Qt::AlignCenter);
    auto* imagenDoble = new QLabel;
    imagenDoble->setPixmap(QPixmap(QStringLiteral(":/images/titular_doble_altura.png")));
    imagenDoble->setAlignment(Qt::AlignCenter);

    butNo = new QPushButton(QStringLiteral("No"));
    butSi = new QPushButton(QStringLiteral("Sí"));
    // Neither button is auto-default, so pressing Enter in the dialog does not answer by clicking
    // the focused one.
    for (QPushButton* boton : {butNo, butSi}) {
        boton->setMinimumHeight(40);
        QFont f = boton->font();
        f.setPointSize(13);
        f.setBold(true);
        boton->setFont(f);
        boton->setAutoDefault(false);
    }
    connect(butNo, &QPushButton::clicked, this, accion([this] { responder(QDialog::Rejected); }));
    connect(butSi, &QPushButton::clicked, this, accion([this] { responder(QDialog::Accepted); }));

    auto* imagenes = new QHBoxLayout;
    imagenes->addWidget(imagenNormal);
    imagenes->addWidget(imagenDoble);
    auto* botones = new QHBoxLayout;
    botones->addWidget(butNo);
    botones->addWidget(butSi);
    auto* todo = new QVBoxLayout(this);
    todo->addWidget(pregunta);
    todo->addWidget(explicacion);
    todo->addLayout(imagenes, 1);
    todo->addLayout(botones);
}

void TFTipoCP::responder(int respuesta)
{
    // The answer is stored before done, so reject and closeEvent, which both check respuesta_,
    // stop holding the dialog.
    respuesta_ = respuesta;
    done(respuesta);
}

void TFTipoCP::reject()
{
    // Escape and the close box do not answer the question.
    if (respuesta_ < 0) {
        // While respuesta_ is negative the dialog only shows this reminder and stays open.
        prompts_.mensaje(QStringLiteral("Atención"), QStringLiteral("Por favor conteste Sí o No"),
                         Prompts::Icono::Informacion);
        return;
    }
    QDialog::reject();
}

void TFTipoCP::closeEvent(QCloseEvent* evento)
{
    if (respuesta_ < 0) {
        // The close is refused and sent through reject, so the close box gives the same reminder
        // as Escape.
        evento->ignore();
        reject();
        return;
    }
    QDialog::closeEvent(evento);
}
