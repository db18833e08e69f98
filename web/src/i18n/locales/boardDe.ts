// German texts of the board, its header and the exit flow.
import type { boardAppConfirmEn, boardAppToastsEn, boardCommonEn } from './boardEn';

type Same<T> = { [K in keyof T]: T[K] extends string ? string : Same<T[K]> };

export const boardCommonDe: Same<typeof boardCommonEn> = {
  deleteColumn: 'Spalte löschen',
  addColumn: 'Spalte hinzufügen',
  addBoard: 'Board hinzufügen',
  back: 'Zurück',
  returnToStartScreen: 'Zurück zum Startbildschirm',
  openAnotherFile: 'Andere Datei öffnen',
  dontSave: 'Nicht speichern',
};

export const boardAppToastsDe: Same<typeof boardAppToastsEn> = {
  finishInlineEditQuit: 'Schließe die Karte ab, die du bearbeitest, oder verwirf die Änderung, bevor du beendest.',
  finishInlineEditClose: 'Schließe die Karte ab, die du bearbeitest, oder verwirf die Änderung, bevor du schließt.',
  resolveConflictBeforeQuit: 'Löse den Dateikonflikt vor dem Beenden: überschreiben, Kopie speichern oder neu laden.',
  resolveConflictBeforeClose: 'Löse den Dateikonflikt vor dem Schließen: überschreiben, Kopie speichern oder neu laden.',
  editedDuringSave: 'Das Dokument hat sich während des Speicherns geändert. Prüfe deine Änderungen und versuche es erneut.',
  quitFailed: 'Beenden nicht möglich: {{message}}',
  closeFailed: 'Schließen nicht möglich: {{message}}',
  storyMapFlushFailed: 'Die Story Map konnte nicht gespeichert werden: {{message}}',
};

export const boardAppConfirmDe: Same<typeof boardAppConfirmEn> = {
  quitTitle: 'VantreQuill:Tessmarch beenden?',
  closeTitle: 'Dieses Dokument schließen?',
  saveBeforeQuit: 'Du hast ungespeicherte Änderungen. Vor dem Beenden speichern?',
  saveBeforeClose: 'Du hast ungespeicherte Änderungen. Vor dem Schließen speichern?',
  saveReadOnlyCopyBeforeExit:
    'Dieses Fenster ist schreibgeschützt und hat ungespeicherte Änderungen. Als Kopie neben dem Dokument speichern, bevor es geschlossen wird?',
  dontSave: 'Nicht speichern',
  saveAndQuit: 'Speichern & Beenden',
  saveAndClose: 'Speichern & Schließen',
  saveCopyAndClose: 'Kopie speichern & Schließen',
};

export const boardTextsDe: Same<typeof import('./boardEn').boardTextsEn> = {
  mainArea: {
    noBoardSelected: 'Kein Board ausgewählt',
  },
};
