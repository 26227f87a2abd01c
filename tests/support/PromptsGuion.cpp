/*
 * Records each prompt call and answers it from the front of a queue the test filled beforehand.
 * When a queue is empty, a fixed fallback is used: questions get No and are counted in
 * sinRespuesta, file and folder dialogs return an empty result, desktop opens succeed, and
 * printing is refused.
 */
#include "support/PromptsGuion.h"

#include "data/Paginas.h"

#include <QPainter>
#include <QtMath>

void PromptsGuion::mensaje(const QString& titulo, const QString& texto, Icono icono)
{
    registros.push_back({titulo, texto, icono, false});
}

bool PromptsGuion::pregunta(const QString& titulo, const QString& texto, Icono icono)
{
    registros.push_back({titulo, texto, icono, true});
    if (respuestas.isEmpty()) {
        ++sinRespuesta;
        return false;
    }
    return respuestas.takeFirst();
}

QStringList PromptsGuion::elegirArchivosAbrir(const DialogoArchivo& dialogo, bool)
{
    dialogos.push_back(dialogo);
    return archivosAbrir.isEmpty() ? QStringList() : archivosAbrir.takeFirst();
}

QString PromptsGuion::elegirArchivoGuardar(const DialogoArchivo& dialogo)
{
    dialogos.push_back(dialogo);
    return archivosGuardar.isEmpty() ? QString() : archivosGuardar.takeFirst();
}

// Folder dialogs are not stored in dialogos, unlike the file dialogs.
QString PromptsGuion::elegirCarpeta(const QString&)
{
    return carpetas.isEmpty() ? QString() : carpetas.takeFirst();
}

bool PromptsGuion::abrirConEscritorio(const QString& ruta)
{
    abiertos << ruta;
    return aperturas.isEmpty() ? true : aperturas.takeFirst();
}

QStringList PromptsGuion::textos() const
{
    QStringList lista;
    for (const Registro& r : registros)
        lista << r.texto;
    return lista;
}

QString PromptsGuion::ultimoTexto() const
{
    return registros.isEmpty() ? QString() : registros.constLast().texto;
}

bool PromptsGuion::imprimir(const QString& titulo, const FuentePaginas& paginas)
{
    titulosImpresion << titulo;
    // The title is recorded even when printing is refused, and pages are drawn only when the next
    // queued answer is yes.
    if (impresiones.isEmpty() || !impresiones.takeFirst())
        return false;
    for (int i = 0; i < paginas.cantidad(); ++i) {
        const QSizeF tamanio = paginas.tamanio(i);
        // Page sizes are rounded up to whole pixels: for example, 793.2 by 1122.5 becomes a 794 by
        // 1123 image, filled white as the paper.
        QImage imagen(qCeil(tamanio.width()), qCeil(tamanio.height()), QImage::Format_RGB32);
        imagen.fill(Qt::white);
        QPainter pintor(&imagen);
        paginas.dibujar(pintor, i);
        // Painting is ended before the image is appended, so the stored copy holds the finished
        // page.
        pintor.end();
        paginasImpresas << imagen;
    }
    return true;
}
