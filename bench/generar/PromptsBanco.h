#pragma once
#include "data/Prompts.h"

#include <QVector>

#include <algorithm>

// The Prompts of the benchmarks: messages go to stderr, questions get one fixed answer,
// dialogs are cancelled and the desktop always opens.
class PromptsBanco : public Prompts {
public:
    explicit PromptsBanco(bool respuesta = false) : respuesta_(respuesta) {}
    void mensaje(const QString&, const QString& texto, Icono) override { qWarning("%s", qPrintable(texto)); }
    bool pregunta(const QString&, const QString&, Icono) override { return respuesta_; }
    QStringList elegirArchivosAbrir(const DialogoArchivo&, bool) override { return {}; }
    QString elegirArchivoGuardar(const DialogoArchivo&) override { return {}; }
    QString elegirCarpeta(const QString&) override { return {}; }
    bool abrirConEscritorio(const QString&) override { return true; }

private:
    bool respuesta_;
};

// The middle value of a series of timings.
inline double mediana(QVector<double> valores)
{
    std::sort(valores.begin(), valores.end());
    return valores.at(valores.size() / 2);
}
