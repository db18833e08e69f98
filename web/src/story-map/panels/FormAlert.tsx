// Why a panel form did not go through, shown inside the form that keeps what was typed.
export function FormAlert({ text }: { text: string | null }) {
  return text ? (
    <p className="story-panel-error" role="alert">
      {text}
    </p>
  ) : null;
}
