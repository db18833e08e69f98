// Deutsche Texte des Story-Map-Speichers.
import { storyMapCanvasDe } from './storyMapCanvasDe';
import { storyMapDisplayDe } from './storyMapDisplayDe';
import type { storyMapEn } from './storyMapEn';

type Texts<T> = { [K in keyof T]: T[K] extends string ? string : Texts<T[K]> };

export const storyMapDe: Texts<typeof storyMapEn> = {
  storyMap: {
    ...storyMapCanvasDe,
    ...storyMapDisplayDe,
    loading: 'Story Map wird geladen…',
    saved: 'Story Map gespeichert',
    unsaved: 'Die Story Map hat ungespeicherte Layoutänderungen',
    replacing: 'Layout wird vorbereitet…',
    messages: {
      recoveryOffered:
        'Ein ungespeichertes lokales Layout ist vorhanden. Stelle es wieder her oder setze zurück, um eine Wiederherstellungskopie der gespeicherten Map zu behalten.',
      protected:
        'Die vorhandene Map hat ein nicht unterstütztes oder beschädigtes Format. Eine frische Vorschau wird gezeigt. Zurücksetzen bewahrt das Original in einer Wiederherstellungsdatei.',
    },
    errors: {
      conflict: 'Die Story Map wurde auf dem Datenträger geändert. Lade sie neu, bevor du speicherst.',
      bothFailed: 'Die Map und ihre Wiederherstellungskopie konnten nicht gespeichert werden.',
      tooManyNodes: 'Die Story Map hat mehr als 100.000 Knoten und kann nicht gespeichert werden. Deine Änderungen bleiben auf diesem Gerät.',
      recoveryDamaged: 'Das Wiederherstellungslayout ist beschädigt oder nicht unterstützt. Die aktuelle Anordnung wurde beibehalten.',
      documentChanged:
        'Das Dokument hat sich geändert, während das Layout vorbereitet wurde. Die Anordnung wurde beibehalten; versuche es erneut, wenn die Bearbeitung abgeschlossen ist.',
      needsWorkspace: 'Die Story Map braucht einen geöffneten Dokumentarbeitsbereich',
    },
    storage: {
      folderAccess:
        'Die Story Map speichert ihr Layout neben dem Dokument. Bis du den Zugriff auf den Ordner des Dokuments erlaubst, bleiben Layoutänderungen auf diesem Gerät.',
      downloading: 'Das Story-Map-Layout wird noch aus iCloud geladen. Lade gleich neu.',
      offline: 'Das Story-Map-Layout liegt in iCloud und kann offline nicht geladen werden. Lade neu, wenn du wieder online bist.',
    },
    actions: {
      restoreLocal: 'Lokales Layout wiederherstellen',
      retrySaving: 'Layout erneut speichern',
      reload: 'Map neu laden',
      reset: 'Layout zurücksetzen…',
      allowFolderAccess: 'Ordnerzugriff erlauben',
    },
    resetDialog: {
      title: 'Layout zurücksetzen',
      message:
        'Knotenpositionen neu aufbauen und nicht angewendete Anordnungsvorschläge verwerfen? Karteninhalt und die gespeicherte Projektstruktur bleiben unverändert. Die aktuelle Anordnung wird zuerst gesichert, und Layout-Rückgängig kann sie wiederherstellen. Board-Sichtbarkeit und Kartenkopf-Einstellungen bleiben erhalten.',
      confirm: 'Layout zurücksetzen',
    },
  },
};
