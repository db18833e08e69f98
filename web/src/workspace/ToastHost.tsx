import { useStore } from 'zustand';
import { runToastAction, toastStore } from './toasts';

export function ToastHost() {
  const toasts = useStore(toastStore, (s) => s.toasts);
  if (toasts.length === 0) return null;
  return (
    <div className="toast-host" role="status" aria-live="polite">
      {toasts.map((toast) => (
        <div key={toast.id} className="toast">
          <span>{toast.text}</span>
          {toast.action && (
            <button type="button" className="toast-action" onClick={() => runToastAction(toast)}>
              {toast.action.label}
            </button>
          )}
        </div>
      ))}
    </div>
  );
}
