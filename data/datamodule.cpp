#include "data/datamodule.h"

#include "data/ArchivoPropio.h"
#include "data/Carpetas.h"
#include "data/Cuit.h"
#include "data/Esquema.h"
#include "data/Prompts.h"
#include "data/TolvaError.h"
#include "data/UbicacionBase.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringConverter>
#include <QTextStream>
#include <QScopeGuard>
#include <QUuid>


const QString kMensajeErrorConexion = QStringLiteral(
    "Hay problemas para conectarse a la base de datos, por favor verifique la instalación");
const QString kMensajeErrorServidor = QStringLiteral(
    "Hay problemas para conectarse a la base de datos del servidor %1, por favor verifique que el servidor esté "
    "en marcha y que esta computadora llegue a él por la red.\n\n%2");
const QString kMensajeConexionPerdida = QStringLiteral(
    "Se perdió la conexión con la base de datos %1: la operación no terminó.");
const QString kMensajeConexionPerdidaSinCambios = QStringLiteral(
    "Se perdió la conexión con la base de datos %1: la operación no terminó y no se guardó nada de ella.");
const QString kMensajeTransaccionFallida =
    QStringLiteral("No se guardó ningún cambio: una parte de la operación falló y se deshizo todo.");

const QString kBaseSoloLectura = QStringLiteral(
    "La base de datos %1 es de solo lectura: no se guardó ningún cambio. Quite la marca de solo lectura del "
    "archivo para poder modificarla.");
const QString kBaseSoloLecturaAntigua = QStringLiteral(
    "La base de datos %1 es de solo lectura y es de una versión anterior de Tolva, que debe actualizarla. Quite la "
    "marca de solo lectura del archivo y vuelva a abrir el programa.");

Td::Td(QObject* parent)
    : QObject(parent),
      motor_(&Motor::predeterminado()),
      nombreConexion_(QStringLiteral("adoCP-") + QUuid::createUuid().toString(QUuid::WithoutBraces))
{
    qmyArchivosCP.setCalculados({QStringLiteral("Disponibles"), QStringLiteral("TotalAnuladas")},
                                [this](const Consulta& c, Consulta::Fila& f) { qmyArchivosCPOLDCalcFields(c, f); });
}

Td::~Td()
{
    desconectar();
}

bool Td::conectado() const
{
    return adoCP_.isValid() && adoCP_.isOpen();
}

bool Td::ConectarBase(const QString& carpetaDatos, Prompts& prompts)
{
    try {
        conectar(carpetaDatos);
        return true;
    } catch (const TolvaError& error) {
        motivoFalla_ = error.texto();
        // The failures that the user can mend alone are said as they are: a read-only file,
        // an address that cannot be read; a server is named.
        QString mensaje = kMensajeErrorConexion;
        if (archivoBase_.isEmpty() || motivoFalla_ == kBaseSoloLecturaAntigua.arg(descripcionBase()))
            mensaje = motivoFalla_;
        else if (!motor_->porArchivo())
            mensaje = kMensajeErrorServidor.arg(descripcionBase(), motivoFalla_);
        prompts.mensaje(QStringLiteral("Error"), mensaje, Prompts::Icono::Error);
        return false;
    }
}

QString Td::descripcionBase() const
{
    return motor_->descripcion(archivoBase_);
}

void Td::conectar(const QString& carpetaDatos)
{
    if (!conectado())
        archivoBase_.clear();
    conectarA(carpetaDatos, UbicacionBase::direccion(carpetaDatos));
}

void Td::conectarA(const QString& carpetaDatos, const QString& archivo)
{
    if (conectado() && archivo == archivoBase_) {
        ActualizarEsquema();
        return;
    }
    desconectar();
    carpetaDatos_ = carpetaDatos;
    archivoBase_ = archivo;
    motor_ = &Motor::para(archivo);
    if (motor_->porArchivo() && !QFileInfo::exists(archivo))
        crearBase(archivo);
    try {
        adoCP_ = motor_->abrir(nombreConexion_, archivo);
        soloLectura_ = motor_->soloLectura(adoCP_);
        if (!motor_->porArchivo())
            crearSiVacia();
        ActualizarEsquema();
    } catch (...) {
        // The file stays as it is: it may hold another program's work.
        desconectar();
        throw;
    }
}

void Td::crearBase(const QString& archivo)
{
    // The new database is made complete under a name of its own and only then put in
    // place, and only where no file is yet: another program starting at the same moment
    // may have put its own there first, and that one is kept.
    const ArchivoPropio nueva(QFileInfo(archivo).absolutePath(), kPrefijoBaseNueva);
    const QString conexion = nombreConexion_ + QStringLiteral("-nueva");
    try {
        {
            QSqlDatabase base = motor_->abrir(conexion, nueva.ruta());
            const auto cerrar = qScopeGuard([&] { base.close(); });
            Esquema::crear(base, *motor_);
            Esquema::actualizar(base, *motor_);
        }
        QSqlDatabase::removeDatabase(conexion);
        motor_->colocarSiNoExiste(nueva.ruta(), archivo);
    } catch (...) {
        QSqlDatabase::removeDatabase(conexion);
        throw;
    }
}

void Td::crearSiVacia()
{
    // Another workstation may be making it at this moment: crear waits for its write lock
    // and then leaves the tables it made.
    const std::optional<QStringList> presentes = motor_->tablas(adoCP_);
    if (presentes && presentes->isEmpty() && !soloLectura_)
        Esquema::crear(adoCP_, *motor_);
}

void Td::desconectar()
{
    for (Consulta* c : {&tmyTitulares, &tmyEstado, &tmyBlancos, &qmyArchivosCP, &qmyAUX, &qmyAux2, &qmyDatos,
                        &qmyTabla, &qmyCargaCombo, &qmyReportes, &qmyVerCP, &qmyUSUARIOS, &qmyCartas,
                        &qmyBlancos, &qmyCopia})
        c->cerrar();
    if (adoCP_.isValid()) {
        adoCP_.close();
        adoCP_ = QSqlDatabase();
        QSqlDatabase::removeDatabase(nombreConexion_);
    }
    transacciones_ = 0;
    condenada_ = false;
    perdida_ = false;
    soloLectura_ = false;
}

void Td::ActualizarEsquema()
{
    if (!soloLectura_) {
        Esquema::actualizar(adoCP_, *motor_);
        return;
    }
    // A read-only database is used as it is, when the program can read it as it is.
    if (!Esquema::esBaseTolva(adoCP_, *motor_))
        throw TolvaError(QStringLiteral("La base de datos no tiene las tablas de Tolva."));
    if (Esquema::necesitaActualizacion(adoCP_))
        throw TolvaError(kBaseSoloLecturaAntigua.arg(descripcionBase()));
}

QSqlQuery Td::ejecutarConsulta(const QString& sql, const QVariantList& valores)
{
    if (!conectado())
        throw TolvaError(QStringLiteral("No hay conexión con la base de datos."));
    QSqlQuery consulta(adoCP_);
    consulta.setForwardOnly(true);
    // A statement without values runs as it is: a server prepares no transaction or
    // schema statement.
    const bool hecho = [&] {
        if (valores.isEmpty())
            return consulta.exec(sql);
        if (!consulta.prepare(sql))
            throw TolvaError(errorBase(consulta.lastError()));
        for (const QVariant& valor : valores)
            consulta.addBindValue(valor);
        return consulta.exec();
    }();
    if (!hecho)
        lanzarError(consulta.lastError());
    return consulta;
}

void Td::lanzarError(const QSqlError& error)
{
    if (soloLectura_ && motor_->esErrorSoloLectura(error))
        throw TolvaError(kBaseSoloLectura.arg(descripcionBase()));
    if (motor_->esConexionPerdida(adoCP_, error))
        throw TolvaError(conexionPerdida(error));
    throw TolvaError(errorBase(error));
}

QString Td::conexionPerdida(const QSqlError& error)
{
    const QString detalle = QStringLiteral("\nDetalle: ") + error.text().trimmed();
    // The server discards the transaction of a connection that ended; the connection is
    // made again once the transaction is given up (deshacer), never in its middle, where
    // the rest of the work would be written outside it.
    if (transacciones_ > 0) {
        perdida_ = true;
        return kMensajeConexionPerdidaSinCambios.arg(descripcionBase()) + detalle;
    }
    return kMensajeConexionPerdida.arg(descripcionBase()) + volverAConectar() + detalle;
}

QString Td::volverAConectar()
{
    const QString carpeta = carpetaDatos_;
    const QString direccion = archivoBase_;
    desconectar();
    try {
        conectarA(carpeta, direccion);
    } catch (const TolvaError& error) {
        return QStringLiteral(" No se pudo volver a conectar con la base de datos: %1").arg(error.texto());
    }
    return {};
}

void Td::cargarConsulta(Consulta& consulta)
{
    if (!conectado())
        throw TolvaError(QStringLiteral("No hay conexión con la base de datos."));
    bool empezada = false;
    const Motor::LectorFilas lector{[&](const QStringList& campos) {
                                        consulta.empezarCarga(campos);
                                        empezada = true;
                                    },
                                    [&](QVector<QVariant>&& fila) { consulta.agregarFila(std::move(fila)); }};
    QSqlError error;
    bool bien = false;
    try {
        bien = motor_->leerFilas(adoCP_, consulta.sql(), consulta.valores(), lector, error);
    } catch (...) {
        // A dataset is never left half read: it ends closed and empty.
        if (empezada)
            consulta.descartarCarga();
        throw;
    }
    if (!bien) {
        if (empezada)
            consulta.descartarCarga();
        lanzarError(error);
    }
    consulta.terminarCarga();
}

void Td::AbrirConsulta(Consulta& consulta, const QString& sql, const QVariantList& valores)
{
    consulta.cerrar();
    consulta.preparar(sql, valores);
    cargarConsulta(consulta);
}

int Td::EjecutarSQL(Consulta& consulta, const QString& sql, const QVariantList& valores)
{
    consulta.cerrar();
    consulta.preparar(sql, valores);
    return ejecutarConsulta(sql, valores).numRowsAffected();
}

void Td::Refrescar(Consulta& consulta)
{
    cargarConsulta(consulta);
}

int Td::ejecutar(const QString& sql, const QVariantList& valores)
{
    return ejecutarConsulta(sql, valores).numRowsAffected();
}

QVariant Td::valorUnico(const QString& sql, const QVariantList& valores)
{
    QSqlQuery q = ejecutarConsulta(sql, valores);
    return q.next() ? q.value(0) : QVariant();
}

qint64 Td::Insertar(const QString& tabla, const Valores& valores)
{
    QStringList columnas;
    QStringList marcas;
    QVariantList datos;
    for (const auto& [columna, valor] : valores) {
        columnas << columna;
        marcas << QStringLiteral("?");
        datos << valor;
    }
    QString sql = columnas.isEmpty()
        ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(tabla)
        : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(tabla, columnas.join(','), marcas.join(','));
    const QString clave = Esquema::clave(tabla);
    if (clave.isEmpty()) {
        ejecutarConsulta(sql, datos);
        return 0;
    }
    // Every engine gives the key of the new row this way; not every driver's lastInsertId does.
    sql += QStringLiteral(" RETURNING ") + clave;
    QSqlQuery q = ejecutarConsulta(sql, datos);
    if (!q.next())
        throw TolvaError(QStringLiteral("Error de base de datos: no se obtuvo la clave del nuevo registro de %1.").arg(tabla));
    return q.value(0).toLongLong();
}

void Td::empezarTransaccion()
{
    if (transacciones_ == 0) {
        // Refused before any part of the work: nothing of it could be kept.
        if (soloLectura_)
            throw TolvaError(kBaseSoloLectura.arg(descripcionBase()));
        ejecutar(motor_->empezarEscritura());
        const QString bloqueo = motor_->bloquearEscritura();
        if (!bloqueo.isEmpty()) {
            try {
                valorUnico(bloqueo);
            } catch (const TolvaError& error) {
                throw TolvaError(error.texto() + deshacer());
            }
        }
        condenada_ = false;
    } else {
        // A part of its own: when it fails, the work around it can still run its statements
        // (on a server a failed statement otherwise stops the whole transaction) and fails
        // only at its end.
        ejecutar(QStringLiteral("SAVEPOINT parte%1").arg(transacciones_));
    }
    ++transacciones_;
}

void Td::confirmarTransaccion()
{
    if (transacciones_ <= 0)
        return;
    if (--transacciones_ > 0) {
        ejecutar(QStringLiteral("RELEASE SAVEPOINT parte%1").arg(transacciones_));
        return;
    }
    if (condenada_) {
        const QString motivo = deshacer();
        throw TolvaError(kMensajeTransaccionFallida + motivo);
    }
    try {
        ejecutar(QStringLiteral("COMMIT"));
    } catch (const TolvaError& error) {
        throw TolvaError(error.texto() + deshacer());
    }
}

void Td::deshacerTransaccion()
{
    if (transacciones_ <= 0)
        return;
    if (--transacciones_ > 0) {
        // A part failed: whatever the callers in between do, the whole cannot be committed.
        condenada_ = true;
        QSqlQuery(adoCP_).exec(QStringLiteral("ROLLBACK TO SAVEPOINT parte%1").arg(transacciones_));
        return;
    }
    const QString motivo = deshacer();
    if (!motivo.isEmpty())
        qWarning("%s", qPrintable(motivo));
}

QString Td::deshacer()
{
    condenada_ = false;
    // A connection that ended took its transaction with it: only a new one is needed.
    if (perdida_ || !adoCP_.isOpen())
        return volverAConectar();
    QSqlQuery consulta(adoCP_);
    if (consulta.exec(QStringLiteral("ROLLBACK")))
        return {};
    // A transaction left open would keep the half-done changes: closing the connection
    // ends it without them, and a new connection takes its place.
    const QString motivo = consulta.lastError().text().trimmed();
    consulta = QSqlQuery();
    const QString falla = volverAConectar();
    if (!falla.isEmpty())
        return QStringLiteral(" No se pudo deshacer la transacción (%1).").arg(motivo) + falla;
    return QStringLiteral(" No se pudo deshacer la transacción (%1): se volvió a conectar con la base de datos.").arg(motivo);
}

Transaccion::~Transaccion()
{
    if (!terminada_)
        d_.deshacerTransaccion();
}

void Transaccion::confirmar()
{
    terminada_ = true;
    d_.confirmarTransaccion();
}

void Td::GuardaError(const QString& comando, const QString& salida)
{
    QFile archivo(QDir(carpetaDatos_).filePath(QStringLiteral("error.log")));
    if (!archivo.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text))
        throw TolvaError(QStringLiteral("No se pudo escribir el registro de errores %1: %2")
                             .arg(archivo.fileName(), archivo.errorString()));
    const QLocale local = QLocale::system();
    const QDateTime ahora = QDateTime::currentDateTime();
    QTextStream flujo(&archivo);
    flujo.setEncoding(QStringConverter::System);
    flujo << "Fecha: " << local.toString(ahora.date(), QLocale::ShortFormat)
          << " Hora: " << local.toString(ahora.time(), QLocale::LongFormat) << '\n'
          << "Comando   : " << comando << '\n'
          << "Resultado : " << salida << '\n';
    flujo.flush();
    if (flujo.status() != QTextStream::Ok || archivo.error() != QFileDevice::NoError)
        throw TolvaError(QStringLiteral("No se pudo escribir el registro de errores %1: %2")
                             .arg(archivo.fileName(), archivo.errorString()));
}

bool Td::esCUIT(const QString& texto)
{
    return Cuit::esCUIT(texto);
}

QString Td::GetShortName(const QString& ruta)
{
    const QFileInfo info(ruta);
    return info.exists() ? QDir::toNativeSeparators(info.absoluteFilePath()) : QString();
}

void Td::qmyArchivosCPOLDCalcFields(const Consulta& consulta, Consulta::Fila& fila) const
{
    auto entero = [&](const char* campo) {
        const int i = consulta.indiceCampo(QLatin1String(campo));
        return i >= 0 ? fila.at(i).toLongLong() : 0;
    };
    const qint64 cantidad = entero("CantidadCP");
    const qint64 emitidas = entero("Emitidas");
    const qint64 disponiblesAnuladas = entero("DisponiblesAnuladas");
    const qint64 emitidasAnuladas = entero("EmitidasAnuladas");
    fila[consulta.indiceCampo(QStringLiteral("Disponibles"))] = cantidad - emitidas - disponiblesAnuladas;
    fila[consulta.indiceCampo(QStringLiteral("TotalAnuladas"))] = emitidasAnuladas + disponiblesAnuladas;
}
