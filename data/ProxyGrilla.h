#pragma once
#include <QColor>
#include <QHash>
#include <QSortFilterProxyModel>

// The rows of a grid in the order and under the filters the user chose: the sort of a
// title click, and the filter line's texts per column (a row stays when the text it shows
// in each filtered column, or its stored value there, contains the column's text, without
// regard to letter case).
class ProxyGrilla : public QSortFilterProxyModel {
    Q_OBJECT
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

    // An empty text takes the column's filter away.
    void setFiltroColumna(int columna, const QString& texto);
    QString filtroColumna(int columna) const { return filtros_.value(columna); }
    bool hayFiltros() const { return !filtros_.isEmpty(); }

    // The source rows in the order shown.
    QVector<int> filasFuente() const;

    // The fill of the odd rows as shown (first, third, ...), whatever the sort; none by default.
    void setColorFilasImpares(const QColor& color) { colorImpares_ = color; }
    QVariant data(const QModelIndex& indice, int rol = Qt::DisplayRole) const override;

protected:
    bool filterAcceptsRow(int fila, const QModelIndex& padre) const override;

private:
    QHash<int, QString> filtros_;
    QColor colorImpares_;
};
