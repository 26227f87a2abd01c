/*
 * The stretch between fields and buttons holds the buttons at the bottom as the dialog grows; the
 * outer layout, built on the dialog, becomes its layout.
 */
#include "data/UDialogo.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

void disponerDialogo(QDialog* dialogo, QLayout* campos, QPushButton* aceptar, QPushButton* cancelar)
{
    auto* botones = new QHBoxLayout;
    botones->addStretch();
    botones->addWidget(aceptar);
    botones->addWidget(cancelar);
    auto* todo = new QVBoxLayout(dialogo);
    todo->addLayout(campos);
    todo->addStretch();
    todo->addLayout(botones);
}
